#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The highest document number (secuencia_mes_fiscal) given in the monthly period; none when
// the period has no document or the number cannot be read.
std::optional<std::int32_t> f_conteo_periodo_b(const QString& periodo);
