/*
 * Clears a period's rows from two balance tables, leaving the commit to the caller.
 */
#include "periods/f_borrar_saldos_de_periodo.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::int32_t f_borrar_saldos_de_periodo(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    // If this delete fails the second is not tried; undoing a partial result is up to the caller.
    if (tr->execute(QStringLiteral("DELETE FROM saldos_al_dia WHERE idf_periodo_mensual = ?"), {periodo}) != 0)
        return -1;
    return tr->execute(QStringLiteral("DELETE FROM saldos_de_cuentas WHERE idf_periodo_mensual = ?"), {periodo});
}

RT_REGISTER_FUNCTION(f_borrar_saldos_de_periodo);
