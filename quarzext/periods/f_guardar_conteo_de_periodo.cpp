/*
 * Stores the given document count on the period's row as it comes, without recounting or
 * committing.
 */
#include "periods/f_guardar_conteo_de_periodo.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::int32_t f_guardar_conteo_de_periodo(std::int32_t documentos, const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    if (tr->execute(QStringLiteral("UPDATE periodos_mensuales SET sq_doctos_en_periodo = ? WHERE id_periodo_mensual = ?"),
                    {documentos, periodo}) != 0)
        return -1;
    // A period that does not exist updates no row without an error; the count turns that into -1.
    return tr->sql_n_rows() == 1 ? 0 : -1;
}

RT_REGISTER_FUNCTION(f_guardar_conteo_de_periodo);
