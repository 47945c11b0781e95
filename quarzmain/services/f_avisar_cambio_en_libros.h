#pragma once

#include <QString>

// A change of the books made by one window, told to every other: documents written, reversed
// or deleted, periods closed or opened. Each open window gets the event "ue_libros_cambiados"
// posted, with the company's key; a window that shows the books reads again what it shows,
// and one that does not answer the event ignores it. Another station's changes are not told:
// the windows still check the period before they write.
inline const QString k_evento_libros_cambiados = QStringLiteral("ue_libros_cambiados");

void f_avisar_cambio_en_libros(const QString& empresa);
