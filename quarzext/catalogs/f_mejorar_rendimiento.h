#pragma once

#include <QString>

#include <cstdint>

// Reviews the indexes of the database so that Firebird plans its queries on fresh figures:
// recomputes the selectivity of every index of the program's tables, commits, writes the
// running version to the event log and says how many it reviewed. When the database refuses,
// rolls back and shows its text. The number of indexes reviewed, or -1 without a connection or
// after a failure.
std::int32_t f_mejorar_rendimiento(const QString& version);
