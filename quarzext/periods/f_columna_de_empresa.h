#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The one small number a query on the company answers (the company key its one input); none
// when there is no connection, no such company or the value is null.
std::optional<std::int16_t> f_columna_de_empresa(const QString& sql, const QString& empresa);
