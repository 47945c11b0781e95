#pragma once

#include "core/Value.h"

#include <QString>

#include <cstdint>
#include <optional>

// Runs a SELECT COUNT(*) on the program's transaction (asked afresh for this statement) with
// its values bound as parameters. Nothing when there is no connection or the statement fails;
// the failure is logged with the database's text.
std::optional<std::int64_t> qz_contar_filas(const QString& sql, const rt::Args& valores);

// A count as a 16-bit result: a large count stays at the largest value instead of wrapping
// round to a small or negative one, which would hide the fault it counts.
std::int16_t qz_cuenta_corta(std::int64_t cuenta);
