#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How many documents the monthly period holds; none when the count cannot be read.
std::optional<std::int32_t> f_conteo_periodo_a(const QString& periodo);
