#pragma once

#include <QString>

#include <cstdint>

// Reviews the indexes of the database so that Firebird plans its queries on fresh figures:
// recomputes the selectivity of every index of the program's tables and commits. Works
// quietly; tells the user only when the database refuses. The setting text the menus pass is
// not used. The number of indexes reviewed, or -1 without a connection or after a failure.
std::int32_t f_mejorar_rendimiento(const QString& ajuste);
