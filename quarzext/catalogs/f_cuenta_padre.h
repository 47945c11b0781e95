#pragma once

#include <QString>

#include <cstdint>

// The code of the account one level up from `cuenta` (of level `nivel`), as the chart of
// accounts writes it with the mask: the code up to the end of the mask's previous segment. A
// level-1 account's parent is the grand total, the first segment all zeros. "" for a level out
// of 1..niveles or a code shorter than the mask asks. Leaves the parent's name in
// gs_nombre_cuenta_padre ("" when the open company has no such account).
QString f_cuenta_padre(const QString& mascara, std::int16_t niveles, std::int16_t nivel, const QString& cuenta);
