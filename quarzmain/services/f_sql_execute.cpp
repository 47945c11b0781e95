/*
 * Runs one SQL statement on the transaction shared by the program and settles it at once. Both
 * forms fetch the current transaction, execute, and hand the code to finish, whose commit or
 * rollback also covers work that was already pending there.
 */
#include "services/f_sql_execute.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "win/MessageBox.h"

namespace {

std::int16_t finish(rt::Transaction* tr, int code)
{
    if (code == 0 || code == 100) {
        tr->commit();
        return 1;
    }
    // Read before the rollback, which runs on the same transaction and could replace the error
    // text.
    const QString text = tr->sql_err_text();
    // Nothing half-done stays pending on the shared transaction.
    tr->rollback();
    rt::message_box(QStringLiteral("Error embedded SQL"), text);
    return -1;
}

} // namespace

std::int16_t f_sql_execute(const QString& sql)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr) {
        rt::message_box(QStringLiteral("Error embedded SQL"), QStringLiteral("No conectado"));
        return -1;
    }
    return finish(tr, tr->execute_immediate(sql));
}

std::int16_t f_sql_execute(const QString& sql, const rt::Args& values)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr) {
        rt::message_box(QStringLiteral("Error embedded SQL"), QStringLiteral("No conectado"));
        return -1;
    }
    return finish(tr, tr->execute(sql, values));
}

// With three arguments, the first is the SQL and the other two are its bound values.
RT_REGISTER_FUNCTION_AS(f_sql_execute, [](const rt::Args& a) {
    return rt::Value(a.size() > 1 ? f_sql_execute(a.value(0).to_string(), a.mid(1)) : f_sql_execute(a.value(0).to_string()));
});
