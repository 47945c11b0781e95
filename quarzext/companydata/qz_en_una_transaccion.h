#pragma once

#include "core/Log.h"
#include "db/Transaction.h"
#include "win/HourGlass.h"

#include <QString>

// Runs a company data operation in the transaction, with the hour-glass showing, and commits
// it; when the work fails, or the commit does, rolls back, so the database stays as it was,
// and leaves the reason in `error`. `trabajo` takes where to put its reason and answers an
// optional result; so does this.
template <class Trabajo>
auto qz_en_una_transaccion(rt::Transaction& tr, QString& error, Trabajo trabajo) -> decltype(trabajo(&error))
{
    rt::HourGlass reloj;
    auto hecho = trabajo(&error);
    if (hecho && tr.commit() != 0) {
        rt::log_error(QStringLiteral("Datos de una empresa, COMMIT: ") + tr.sql_err_text());
        error = QStringLiteral("La base de datos no pudo confirmar el trabajo; el detalle quedó en el registro del programa.");
        hecho.reset();
    }
    if (!hecho)
        tr.rollback();
    return hecho;
}
