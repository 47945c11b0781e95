/*
 * Draws a number from a database generator that companies share, as the key passed in is not used.
 * GEN_ID works outside transaction control, so a rollback leaves a gap and the number is not
 * reused.
 */
#include "periods/f_secuencia_de_periodo.h"

#include "app/globals.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::optional<std::int32_t> f_secuencia_de_periodo(const QString&)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    std::int64_t siguiente = 0;
    if (tr->select_into(QStringLiteral("SELECT GEN_ID(sq_secuencia_de_periodos, 1) FROM rdb$database"), {}, {siguiente}) != 0) {
        rt::log_error(QStringLiteral("f_secuencia_de_periodo: %1").arg(tr->sql_err_text()));
        return std::nullopt;
    }
    return std::int32_t(siguiente);
}

RT_REGISTER_FUNCTION(f_secuencia_de_periodo);
