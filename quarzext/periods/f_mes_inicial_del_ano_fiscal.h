#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The month, 1 to 12, in which the company's fiscal year begins; none when the company is not found.
std::optional<std::int16_t> f_mes_inicial_del_ano_fiscal(const QString& empresa);
