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
// - that no row of the new company refers to a row of another company, through any foreign
//   key the database declares between company tables (so a table added later is covered):
//   most references as the rows are written (see `Guarda`), the rest once they all are;
// - once the documents' totals are counted, that every document balances;
// - that every application is of a credit to a charge of the same side, and keeps within the
//   charge's amount unless it is marked as an over-application.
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

    // How a reference from a company table is kept within the company.
    enum class Guarda {
        Ninguna,        // to an outside catalogue, shared by every company, or by the company column alone
        LaLlaveForanea, // it carries the company column into the other's: the engine's own check keeps it within
        EnElArchivo,    // one column to a table's one-column key: the importer sees that the file brings the row
        EnLaBase,       // any other: looked up once every row is written (referencias_ajenas)
    };
    Guarda guarda(const TablasDeEmpresa::Tabla& tabla, const TablasDeEmpresa::Referencia& r) const;

    // A row about to be written refers through `r` (a reference kept EnElArchivo) to a row
    // the file does not bring: why it is refused when that row is another company's; nothing
    // when there is no such row (the insert will say so).
    std::optional<QString> fuera_del_archivo(const TablasDeEmpresa::Tabla& tabla, const TablasDeEmpresa::Referencia& r,
                                             const QStringList& columnas, const QList<rt::Value>& valores);

    // Nothing when the company's rows refer only to its own rows through the references kept
    // EnLaBase; otherwise the first fault found.
    std::optional<QString> referencias_ajenas(const QString& empresa, const QSet<QString>& tablas_del_archivo);
    // Nothing when every document of the company balances, by its counted totals; otherwise
    // the first one that does not.
    std::optional<QString> documentos_descuadrados(const QString& empresa);
    // Nothing when the company's applications keep the rules the documents window keeps;
    // otherwise the first that does not, by its row and the rule.
    std::optional<QString> aplicaciones_indebidas(const QString& empresa);

    // A statement of the copy itself failed: said in general, the engine's text logged.
    static QString falla_de_la_base(rt::Transaction& tr);

private:
    // What the row does against the CHECK rule the last insert failed on.
    QString regla(const QStringList& columnas, const QList<rt::Value>& valores);
    static QString ajena(const QString& fila, const QString& tabla, const QStringList& columnas, const QStringList& referidos,
                         const QString& destino);
    QString llave_de_fila(const TablasDeEmpresa::Tabla& tabla, const QList<rt::Value>& llave) const;

    rt::Transaction& tr_;
    const TablasDeEmpresa& catalogo_;
    LlaveEnElArchivo en_el_archivo_;
};

} // namespace qz
