#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How many branches the company has: 0 for none. Nothing for a company not given, or when the
// count cannot be read, and then the database's own text has been shown first.
std::optional<std::int16_t> f_cantidad_de_sucursales(const std::optional<QString>& empresa);
