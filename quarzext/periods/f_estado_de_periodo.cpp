/*
 * Reads a period's open flag; a failed read answers an empty string, so callers must not take "not
 * S" for closed.
 */
#include "periods/f_estado_de_periodo.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

QString f_estado_de_periodo(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return {};
    QString abierto;
    if (tr->select_into(QStringLiteral("SELECT periodo_abierto FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {periodo},
                        {abierto}) != 0)
        return {};
    // Drops padding, so that "S " compares equal to "S".
    return abierto.trimmed();
}

RT_REGISTER_FUNCTION(f_estado_de_periodo);
