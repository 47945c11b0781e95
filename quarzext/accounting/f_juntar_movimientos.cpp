/*
 * Runs the folding procedure for one company and turns any failure into a log line, so callers get
 * no result to check.
 */
#include "accounting/f_juntar_movimientos.h"

#include "db/SideTransaction.h"
#include "db/Transaction.h"
#include "core/Log.h"

namespace qz {

void f_juntar_movimientos(rt::Transaction& tr, const QString& empresa)
{
    if (empresa.isEmpty())
        return;
    rt::SideTransaction junta(tr, 0);
    // Only -1 fails the run; any other result goes on to the commit.
    if (junta.is_started() && junta.run(QStringLiteral("EXECUTE PROCEDURE pr_juntar_movimientos_empresa (?)"), {empresa}) != -1
        && junta.commit() == 0)
        return;
    rt::log_info(QStringLiteral("Las sumas de los períodos de la empresa %1 se juntarán después: %2").arg(empresa, tr.sql_err_text()));
}

} // namespace qz
