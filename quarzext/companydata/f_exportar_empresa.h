#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Exports one company's data. With the CSV save-as type (2) it asks where to write and writes
// the company's data file (".qzp" compressed, ".qz2" text) that f_importar_empresa reads back;
// the headings flag does not apply to that file. With the XLSX save-as type (24) it writes one
// Excel workbook per company table, with the column names as headings when asked, in a ZIP
// archive (default name "<key>_<yymmdd>.zip"); only a user the rights leave unrestricted may.
// Other save-as types are not available yet and say so. 1 written, 0 cancelled, -1 failed
// (the user has been told why).
std::int16_t f_exportar_empresa(const QString& empresa, bool encabezados, std::optional<int> tipo);
