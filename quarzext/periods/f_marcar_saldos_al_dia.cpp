/*
 * Runs a stored procedure for one period on the program's transaction; without an open connection
 * it answers -1 and calls nothing.
 */
#include "periods/f_marcar_saldos_al_dia.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::int32_t f_marcar_saldos_al_dia(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    return tr->execute(QStringLiteral("EXECUTE PROCEDURE pr_marcar_saldos_al_dia (?)"), {periodo});
}

RT_REGISTER_FUNCTION(f_marcar_saldos_al_dia);
