/*
 * Reads the month name of a reconciliation period. The select's return code is not tested and no
 * message is shown: the answer is whatever mes_nombre holds afterwards, starting from empty.
 */
#include "catalogs/f_mes_nombre_de_periodo_conciliacion.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

QString f_mes_nombre_de_periodo_conciliacion(const QString& id_periodo_conciliacion)
{
    QString mes_nombre;
    if (rt::Transaction* tr = qz::transaccion())
        tr->select_into(QStringLiteral("SELECT mes_nombre FROM periodos_conciliacion WHERE id_periodo_conciliacion = ?"),
                        {id_periodo_conciliacion}, {mes_nombre});
    return mes_nombre.trimmed();
}

RT_REGISTER_FUNCTION(f_mes_nombre_de_periodo_conciliacion);
