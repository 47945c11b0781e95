#pragma once

#include <QString>
#include <QStringList>

// The cells of a workbook's first sheet, read back with openpyxl: one line per row, cells
// between tabs. With `con_tipos` each cell starts with its type's letter and ':' ("D:12.5",
// "s:Caja"), so a number is told from a text; with `ancho_de` a last line "ANCHO <width>"
// gives that column's width.
QStringList leer_libro(const QString& ruta, bool con_tipos = false, const QString& ancho_de = {});
