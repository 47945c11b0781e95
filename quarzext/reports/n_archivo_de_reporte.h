#pragma once

#include "reports/n_definicion_de_reporte.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace rt {
class Transaction;
}

// The pre-step of a report that reads the tax authority's file: the first sheet of an .xls
// (through libfreexl) or an .xlsx, or a CSV (comma, semicolon or tab; its encoding found by
// qz::CodificacionDeTexto), is read row by row; the row that holds every heading the definition
// names starts the data, and each later row that is not blank goes into the definition's
// table, a global temporary table, inside the report's own transaction, before its SQL runs.
// Headings are found in any case and order; amounts by the decimal mark their whole column, or
// else the file, shows (qz::FormatoDeColumna): once an amount reads two ways, the file is looked
// at to its end, then read again from the start. A file that cannot be read, passes a limit
// below, lacks a heading, has no row under them or holds a cell it cannot read, a value its
// column cannot take or an amount that still reads two ways is refused with the row and the
// column named, and the table is left empty.
//
// Only a regular file is read (a device or a pipe never is, nor waited on), and only what the
// authority's files can hold: nothing but one row and the .xlsx's shared texts is kept in
// memory at a time.
class n_archivo_de_reporte {
public:
    static constexpr qint64 k_bytes_max = 32ll * 1024 * 1024;        // the file on disk
    static constexpr qint64 k_parte_max = 64ll * 1024 * 1024;        // a part of an .xlsx, inflated
    static constexpr int k_filas_max = 100000;
    static constexpr int k_columnas_max = 200;
    static constexpr int k_letras_max = 4000;                         // one cell
    static constexpr int k_textos_compartidos_max = 1000000;          // an .xlsx's shared texts
    static constexpr qint64 k_letras_compartidas_max = 16ll * 1024 * 1024;

    // Each row of the first sheet, by its number in the file (1 for the first), as texts
    // (numbers as the file writes them, dates as yyyy-mm-dd); `del_libro` is true for each cell
    // a workbook holds as a number, written with the point and no grouping (empty for a CSV).
    // `fila` answers false to stop.
    using Fila = std::function<bool(int numero, const QStringList& celdas, const QList<bool>& del_libro)>;
    // "" when every row was handed (or `fila` stopped), else the message for the user.
    static QString recorrer(const QString& ruta, const Fila& fila);

    // Reads `ruta` into the table; "" when done, else the message for the user. With
    // `esperando`, the file is read and written on a thread of its own while this one calls it
    // about every 20 ms with the rows read so far (to show them and keep the program
    // answering); when it answers false the step stops, the table is left empty and
    // `*cancelado` set.
    static QString cargar(const QString& ruta, const n_definicion_de_reporte::Archivo& a, rt::Transaction& tr,
                          const std::function<bool(int filas)>& esperando = {}, bool* cancelado = nullptr);
};
