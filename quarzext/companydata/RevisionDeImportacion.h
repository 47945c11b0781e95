#pragma once

#include "companydata/TablasDeEmpresa.h"
#include "core/Value.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace rt {
class Transaction;
}

namespace qz {

// What an import checks beyond the file's own shape, each refusal in words for the user that
// name the table, the row and the column (the engine's own text goes to the program's log):
// - after a row was refused by the database, why;
// - once every row is written, in the same transaction, that no row of the new company refers
//   to a row of another company, through any foreign key the database declares between
//   company tables (so a table added later is covered), and that every document balances.
class RevisionDeImportacion {
public:
    // The key of a row as the file gives it, for a key the import changed here.
    using LlaveEnElArchivo = std::function<QString(const QString& tabla, const QString& llave)>;

    RevisionDeImportacion(rt::Transaction& tr, const TablasDeEmpresa& catalogo, LlaveEnElArchivo en_el_archivo);

    // "la fila «<key>» de la tabla «<table>»", by the key columns the row has (the company's
    // left out), else by its place among the table's rows in the file.
    static QString fila(const TablasDeEmpresa::Tabla& tabla, const QStringList& columnas, const QList<rt::Value>& valores,
                        qint64 numero);

    // Why the database refused to insert a row (the last statement of the transaction failed).
    QString rechazo(const TablasDeEmpresa::Tabla& tabla, const QStringList& columnas, const QList<rt::Value>& valores,
                    qint64 numero);

    // Nothing when the company's rows refer only to its own rows and its documents balance;
    // otherwise the first fault found.
    std::optional<QString> revisar_empresa(const QString& empresa, const QSet<QString>& tablas_del_archivo);

    // A statement of the copy itself failed: said in general, the engine's text logged.
    static QString falla_de_la_base(rt::Transaction& tr);

private:
    std::optional<QString> referencias_ajenas(const QString& empresa, const QSet<QString>& tablas_del_archivo);
    std::optional<QString> documentos_descuadrados(const QString& empresa);
    QString llave_de_fila(const TablasDeEmpresa::Tabla& tabla, const QList<rt::Value>& llave) const;

    rt::Transaction& tr_;
    const TablasDeEmpresa& catalogo_;
    LlaveEnElArchivo en_el_archivo_;
    QString fallo_; // a failed statement of the checks themselves
};

} // namespace qz
