#pragma once

#include "reports/n_definicion_de_reporte.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rt {
class Transaction;
}

// The pre-step of a report that reads the tax authority's file: the first sheet of an .xls
// (through libfreexl) or an .xlsx, or a CSV (comma or semicolon), is read whole; the row that
// holds every heading the definition names starts the data, and each later row that is not
// blank goes into the definition's table, a global temporary table, inside the report's own
// transaction, before its SQL runs. Headings are found in any case and order. A file that
// cannot be read, lacks a heading or holds a value its column cannot take is refused with the
// row and the heading named, and the table is left empty.
class n_archivo_de_reporte {
public:
    // The first sheet's cells as text, row by row (numbers as the file writes them, dates as
    // yyyy-mm-dd); nothing with `error`.
    static std::optional<QList<QStringList>> leer(const QString& ruta, QString* error);
    // Reads `ruta` into the table; "" when done, else the message for the user.
    static QString cargar(const QString& ruta, const n_definicion_de_reporte::Archivo& a, rt::Transaction& tr);
};
