/*
 * Reads a reconciliation period's number by its key. It starts at 0, which is also the answer
 * without a transaction, and the select's return code is not tested.
 */
#include "catalogs/f_numero_de_periodo_conciliacion.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::int32_t f_numero_de_periodo_conciliacion(const QString& id_periodo_conciliacion)
{
    std::int32_t numero = 0;
    if (rt::Transaction* tr = qz::transaccion())
        tr->select_into(QStringLiteral("SELECT numero FROM periodos_conciliacion WHERE id_periodo_conciliacion = ?"),
                        {id_periodo_conciliacion}, {numero});
    return numero;
}

RT_REGISTER_FUNCTION(f_numero_de_periodo_conciliacion);
