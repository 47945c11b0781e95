#pragma once

#include "core/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rt {
class Transaction;
}

namespace qz {

// The tables that hold a company's rows, read from the database's own catalogue so that a
// table added by a later migration is carried without a change here: `empresas` and every
// table with a column `idf_empresa`. Names are lower case, as the program writes them.
class TablasDeEmpresa {
public:
    struct Referencia {
        QString tabla;                  // the table referred to
        QStringList columnas;           // in this table
        QStringList columnas_destino;   // in the table referred to, pair by pair
    };
    // A stored column as the catalogue declares it.
    struct Columna {
        int tipo = 0;         // RDB$FIELD_TYPE
        int escala = 0;       // decimals of a NUMERIC/DECIMAL (0 for the others)
        int largo = 0;        // characters of a CHAR/VARCHAR
        bool obligatoria = false; // NOT NULL
        bool con_defecto = false; // has a DEFAULT: a row that leaves it out does not get null

        // Why the column cannot hold `valor` exactly, in words for the user ("tiene 3
        // decimales y la columna guarda 2"); nothing when it can. Never rounds: a value the
        // engine would round or cut is refused.
        std::optional<QString> no_cabe(const rt::Value& valor) const;
    };
    struct Tabla {
        QString nombre;
        QStringList columnas;           // stored columns in field order (computed ones left out)
        QList<Columna> definiciones;    // pair by pair with columnas
        QStringList llave;              // primary key
        QString columna_empresa;        // "id_empresa" for empresas, else "idf_empresa"
        QList<Referencia> referencias;  // foreign keys
        // The columns that tell its rows apart: the key, or the first column of a table
        // without one.
        QStringList llave_o_primera() const { return llave.isEmpty() ? QStringList{columnas.first()} : llave; }
        // This database's definition of the column, or null when the table has no such column.
        const Columna* definicion(const QString& columna) const
        {
            const qsizetype i = columnas.indexOf(columna);
            return i >= 0 && i < definiciones.size() ? &definiciones[i] : nullptr;
        }
    };

    // False with the database's text when the catalogue cannot be read.
    bool leer(rt::Transaction& tr, QString* error = nullptr);

    // The company's tables, each after the tables it refers to (empresas first).
    const QList<Tabla>& tablas() const { return tablas_; }
    const Tabla* tabla(const QString& nombre) const;
    // Any stored table of the database (for the outside catalogues a company refers to).
    const Tabla* tabla_de_la_base(const QString& nombre) const;
    bool es_de_empresa(const QString& nombre) const { return tabla(nombre) != nullptr; }

private:
    QList<Tabla> todas_;
    QList<Tabla> tablas_;
};

} // namespace qz
