#pragma once

#include "companydata/ArchivoDeEmpresa.h"
#include "companydata/TablasDeEmpresa.h"

#include <QString>

#include <functional>
#include <optional>

namespace rt {
class Transaction;
}

namespace qz {

// Moves a company's rows between the database and an ArchivoDeEmpresa. Everything runs in the
// caller's transaction and nothing here commits: the caller commits, or rolls back after a
// failure, so a failed import or emptying leaves the database as it was.
class CopiaDeEmpresa {
public:
    // Every row of the company, of every table that holds company rows, with the rows of the
    // outside catalogues they refer to. The users' rights are left out: they belong to the
    // users of one installation. Nothing, with the reason, when the company does not exist or
    // a statement fails.
    static std::optional<ArchivoDeEmpresa> exportar(rt::Transaction& tr, const QString& empresa, QString* error = nullptr);

    struct Exportada {
        QString nombre;   // the company's name
        qint64 filas = 0; // company rows written
    };
    // The same rows written as they are read, a table at a time, never the whole company in
    // memory: the path of the File menu's export.
    static std::optional<Exportada> exportar(rt::Transaction& tr, const QString& empresa, ArchivoDeEmpresa::Escritor& escritor,
                                             QString* error = nullptr);

    struct Importada {
        QString empresa;     // the company's key in this database
        QString en_el_archivo; // and in the file
        qint64 filas = 0;    // company rows written
        qint64 llaves_nuevas = 0; // keys that were taken here and were given new ones
    };
    // Writes the file's rows. A key this database already uses (the company's own included)
    // is replaced by a new one, and every reference to it follows; the keys kept move the key
    // sequence past them, so keys made later do not collide. Outside catalogue rows are added
    // only where missing. Nothing, with the reason, at the first problem.
    static std::optional<Importada> importar(rt::Transaction& tr, const ArchivoDeEmpresa& archivo, QString* error = nullptr);
    // The same from the file at `path`, read as it is written to the database and never held
    // whole; `nombre` takes the company's name as soon as the file says it.
    static std::optional<Importada> importar(rt::Transaction& tr, const QString& path, QString* error = nullptr,
                                             QString* nombre = nullptr);
    // Hands a file's content to a receptor, each time it is called, or answers false with the reason.
    using Recorrido = std::function<bool(ArchivoDeEmpresa::Receptor&, QString*)>;
    static std::optional<Importada> importar(rt::Transaction& tr, const Recorrido& recorrer, QString* error = nullptr,
                                             QString* nombre = nullptr);

    // How many of a table's rows, with the file's `columnas`, an import writes with one
    // statement: as many as fit half the engine's input message, each parameter taking its
    // column's whole width, up to 100; into a database of the embedded engine, as many as fit
    // 8,000 bytes.
    static qsizetype filas_por_sentencia(const TablasDeEmpresa::Tabla& tabla, const QStringList& columnas, bool embebida = false);

    // Deletes every company with all its rows; users, groups, system catalogues and the
    // system's own notes stay. Answers how many companies there were, or nothing with the reason.
    static std::optional<qint64> vaciar(rt::Transaction& tr, QString* error = nullptr);

    // Deletes one company with all its rows, each table after the tables that refer to it, so
    // it does not hang on every foreign key cascading. Answers the rows deleted, or nothing
    // with the reason (a row of another company that refers to one of its rows stops it).
    static std::optional<qint64> eliminar(rt::Transaction& tr, const QString& empresa, QString* error = nullptr);
};

} // namespace qz
