/*
 * Runs the counting queries of the checks and narrows their results. A count that could not be
 * made is logged or simply absent, never 0.
 */
#include "checks/qz_contar_filas.h"

#include "app/globals.h"
#include "core/Log.h"
#include "db/Transaction.h"

#include <algorithm>
#include <limits>

std::optional<std::int64_t> qz_contar_filas(const QString& sql, const rt::Args& valores)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    std::int64_t cuenta = 0;
    bool nula = false;
    if (tr->select_into(sql, valores, {rt::Into(cuenta, &nula)}) != 0) {
        rt::log_error(QStringLiteral("Conteo de integridad: %1").arg(tr->sql_err_text()));
        return std::nullopt;
    }
    // A SUM over no rows is null, and means none here.
    return nula ? 0 : cuenta;
}

std::int16_t qz_cuenta_corta(std::int64_t cuenta)
{
    // 40000 becomes 32767, and a negative count 0.
    return std::int16_t(std::clamp<std::int64_t>(cuenta, 0, std::numeric_limits<std::int16_t>::max()));
}
