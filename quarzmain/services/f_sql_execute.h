#pragma once

#include "core/Value.h"

#include <QString>

#include <cstdint>

// Runs one SQL text on the program's transaction and commits it: 1. When the database refuses
// it, shows "Error embedded SQL" with the database's text, rolls the statement's work back
// and answers -1. A statement that touches no row (code 100) counts as done. The text form is
// for SQL that a person typed; callers with values use the form with bound parameters.
std::int16_t f_sql_execute(const QString& sql);
std::int16_t f_sql_execute(const QString& sql, const rt::Args& values);
