#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How many monthly periods a fiscal year of the company has; none when the company is not found.
std::optional<std::int16_t> f_periodos_del_ano_fiscal(const QString& empresa);
