#pragma once

#include <QString>

#include <optional>

namespace rt {
class Transaction;
}

namespace qz {

// A company's data for a spreadsheet: one workbook per table that holds company rows (the
// company's own row in "empresas.xlsx"), every column, the rows by key, all in one ZIP archive.
// The archive is written under a temporary name beside the target and renamed into place once
// complete, so a failure leaves no archive behind.
class EmpresaEnExcel {
public:
    struct Exportada {
        QString nombre;   // the company's name
        int tablas = 0;   // workbooks written
        qint64 filas = 0; // company rows written
    };
    // Nothing, with the reason, when the company does not exist or a statement or a write fails.
    static std::optional<Exportada> exportar(rt::Transaction& tr, const QString& empresa, bool encabezados,
                                             const QString& destino, QString* error = nullptr);
};

} // namespace qz
