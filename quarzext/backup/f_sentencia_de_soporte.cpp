/*
 * Inserts one event row through the caller's transaction, and leaves the commit or rollback to the
 * caller even when the insert fails.
 */
#include "backup/f_sentencia_de_soporte.h"

#include "app/globals.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::int16_t f_sentencia_de_soporte(rt::Transaction* tr, const QString& evento, const QDate& fecha)
{
    if (!tr || !tr->is_connected()) {
        rt::log_error(QStringLiteral("%1: la transacción por omisión no está conectada").arg(evento));
        return -1;
    }
    // User and event are cut to 30 and 40 characters; the date goes in as ISO text such as
    // 2024-03-09, empty when invalid.
    if (tr->execute(QStringLiteral("INSERT INTO bitacora_de_eventos (id_evento, idf_usuario, tipo, dato) "
                                   "VALUES (CAST(NEXT VALUE FOR sq_llaves AS VARCHAR(40)), ?, ?, ?)"),
                    {qz::gs_usuario.left(30), evento.left(40), fecha.toString(Qt::ISODate)})
        != 0) {
        rt::log_error(QStringLiteral("%1: %2").arg(evento, tr->sql_err_text()));
        return -1;
    }
    return 1;
}

RT_REGISTER_FUNCTION(f_sentencia_de_soporte);
