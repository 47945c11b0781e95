/*
 * Draws row keys from the sq_llaves sequence, on the program's transaction or on one the caller
 * gives.
 */
#include "catalogs/f_nueva_llave.h"

#include "app/globals.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

namespace qz {

QString nueva_llave(rt::Transaction& tr)
{
    if (!tr.is_connected())
        return {};
    std::int64_t siguiente = 0;
    // rdb$database has a single row, so GEN_ID advances once per call. Firebird does not undo that
    // on rollback: numbers may be skipped but are not handed out again.
    if (tr.select_into(QStringLiteral("SELECT GEN_ID(sq_llaves, 1) FROM rdb$database"), {}, {siguiente}) != 0) {
        rt::log_error(QStringLiteral("f_nueva_llave: %1").arg(tr.sql_err_text()));
        return {};
    }
    return QString::number(siguiente);
}

} // namespace qz

QString f_nueva_llave()
{
    rt::Transaction* tr = qz::transaccion();
    return tr ? qz::nueva_llave(*tr) : QString();
}

RT_REGISTER_FUNCTION(f_nueva_llave);
