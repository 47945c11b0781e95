/*
 * Asks the server about the current connection in a single query and copies the four answers into
 * the caller's structure.
 */
#include "backup/of_datos_conexion.h"

#include "app/globals.h"
#include "backup/str_datos_conexion.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::int16_t of_datos_conexion(str_datos_conexion* datos)
{
    rt::Transaction* tr = qz::transaccion();
    if (!datos || !tr || !tr->is_connected())
        return -1;
    // The answers land here first, so a failed query leaves `datos` as it was.
    QString valores[4];
    // RDB$DATABASE holds exactly one row, so this yields one set of values; the column order must
    // match the indexes copied below.
    const int rc = tr->select_into(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION'), RDB$GET_CONTEXT('SYSTEM', 'DB_NAME'), "
                                                  "RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL'), "
                                                  "RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS') FROM RDB$DATABASE"),
                                   {},
                                   {rt::Into(valores[0]), rt::Into(valores[1]), rt::Into(valores[2]), rt::Into(valores[3])});
    if (rc != 0)
        return -1;
    datos->version = valores[0];
    datos->dbname = valores[1];
    datos->protocol = valores[2];
    datos->client_address = valores[3];
    return 1;
}

RT_REGISTER_FUNCTION(of_datos_conexion);
