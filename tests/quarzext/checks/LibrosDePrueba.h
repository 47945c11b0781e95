#pragma once

#include "db/Transaction.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"

#include <QString>

#include <cstdint>

// The demo company ("a") and a second, smaller company ("b") on one test database, with
// gn_conexion connected to it. Faults are planted in the program's own transaction, so the
// checks see them without a commit.
class LibrosDePrueba {
public:
    LibrosDePrueba();
    ~LibrosDePrueba();

    rt::Transaction& tr() { return *conexion.of_get_transaccion(); }
    // Runs a statement that must change at least one row.
    void cambiar(const QString& sql, const rt::Args& valores = {});
    QString llave(const QString& sql, const rt::Args& valores = {});
    std::int64_t numero(const QString& sql, const rt::Args& valores = {});

    TestDatabase db{TestDatabase::Content::Demo};
    n_administrador_de_conexiones conexion;
    QString a;
    QString b;
};
