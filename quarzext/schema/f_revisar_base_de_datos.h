#pragma once

#include <QString>

namespace rt {
class Transaction;
}

namespace qz {

// The migrations of quarzext/schema, built into the library.
QString carpeta_de_migraciones();

// Brings the database to migration `hasta` (every one when -1). False with the reason.
bool aplicar_migraciones(rt::Transaction& tr, int hasta = -1, QString* error = nullptr);

// The database check: applies the migrations that are missing, writes the user "admin" with a
// blank password when there is no user at all, and on a database that had no migration (a new
// one) the demo company. Everything is committed; false with the reason.
bool revisar_base_de_datos(rt::Transaction& tr, QString* error = nullptr);

} // namespace qz

// The stand-in for the outside database check, on gn_conexion's transaction: 1 when the
// database is ready, -1 when it is not (the error has been shown).
int f_revisar_base_de_datos();
