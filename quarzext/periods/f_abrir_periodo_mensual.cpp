/*
 * Marks a monthly period as open with a single update and leaves the commit to the caller.
 */
#include "periods/f_abrir_periodo_mensual.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "periods/f_periodo_desaparecido.h"

std::int32_t f_abrir_periodo_mensual(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    if (tr->execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"),
                    {periodo}) != 0)
        return -1;
    // An update that matches no row still succeeds, so only the row count reveals a missing
    // period.
    if (tr->sql_n_rows() != 1)
        return f_periodo_desaparecido(*tr, periodo);
    return 0;
}

RT_REGISTER_FUNCTION(f_abrir_periodo_mensual);
