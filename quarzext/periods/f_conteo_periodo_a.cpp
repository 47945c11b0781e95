/*
 * Counts a period's documents in the program's transaction, so its own uncommitted changes are
 * included.
 */
#include "periods/f_conteo_periodo_a.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::optional<std::int32_t> f_conteo_periodo_a(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    // COUNT answers a row even for an empty period, so 0 is a real result and nullopt means
    // failure.
    std::int64_t documentos = 0;
    if (tr->select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_periodo_mensual = ?"), {periodo},
                        {documentos}) != 0)
        return std::nullopt;
    return std::int32_t(documentos);
}

RT_REGISTER_FUNCTION(f_conteo_periodo_a);
