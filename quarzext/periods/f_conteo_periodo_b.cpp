/*
 * Reads the highest number used in a period, not how many documents there are: 1, 2 and 7 give 7.
 */
#include "periods/f_conteo_periodo_b.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::optional<std::int32_t> f_conteo_periodo_b(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    std::int32_t mayor = 0;
    // MAX over no rows answers one row holding null, so an empty period shows up here.
    bool nulo = false;
    if (tr->select_into(QStringLiteral("SELECT MAX(secuencia_mes_fiscal) FROM documentos_contables WHERE idf_periodo_mensual = ?"),
                        {periodo}, {rt::Into(mayor, &nulo)}) != 0 ||
        nulo)
        return std::nullopt;
    return mayor;
}

RT_REGISTER_FUNCTION(f_conteo_periodo_b);
