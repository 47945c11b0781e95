#pragma once

#include "core/Value.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace qz {

// One workbook of one sheet, written as rows arrive: the sheet goes to a work file and is
// packed with the workbook's other parts into an .xlsx by terminar(). Decimals go in as the
// exact digits the database holds, never through a double; dates, times and timestamps as
// date cells; texts as inline texts; nulls as empty cells.
class LibroXlsx {
public:
    // `trabajo` is the work file of the sheet (removed by terminar); `hoja` names the sheet.
    LibroXlsx(const QString& trabajo, const QString& hoja);
    ~LibroXlsx();
    LibroXlsx(const LibroXlsx&) = delete;
    LibroXlsx& operator=(const LibroXlsx&) = delete;

    bool encabezados(const QStringList& nombres);
    bool fila(const QList<rt::Value>& valores);
    // Packs the workbook into `destino`; false with the reason.
    bool terminar(const QString& destino, QString* error);
    const QString& error() const { return error_; }

    // "A", "B", ... "Z", "AA": the letters of a 0-based column.
    static QString letras(int columna);
    // Excel's serial day (1 = 1 January 1900, with its 29 February 1900) of a date.
    static qint64 serial(const QDate& fecha);

private:
    bool escribir(const QByteArray& texto);

    QFile hoja_;
    QString nombre_;
    qint64 filas_ = 0;
    QString error_;
    bool abierta_ = false;
};

} // namespace qz
