#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class DataWindow;
}
class n_opciones_excel;

// Writes a report's rows to an Excel workbook at `ruta` as the options say (the report's
// filter always applies: filtered rows are not in it). A failure says why and leaves no file
// behind, and so does a report longer than a worksheet (the rows are counted by
// f_filas_a_exportar). 1, or -1.
std::int16_t f_exportar_a_excel(rt::DataWindow* reporte, const QString& ruta, n_opciones_excel* opciones);
