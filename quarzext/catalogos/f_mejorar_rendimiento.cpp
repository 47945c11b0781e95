/*
 * Recomputes the selectivity statistics of the active user indexes, which Firebird's optimizer
 * uses to choose its plans. The names are read into a list first, then one SET STATISTICS runs for
 * each, and a single commit ends the work. The first error skips the remaining steps and leads to
 * a rollback and a message.
 */
#include "catalogos/f_mejorar_rendimiento.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "win/HourGlass.h"
#include "win/MessageBox.h"

#include <QStringList>

namespace {

// A name as a quoted identifier: exactly as stored, whatever characters it holds.
QString identificador(QString nombre) { return u'"' + nombre.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

} // namespace

std::int32_t f_mejorar_rendimiento(const QString& /*ajuste*/)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    rt::HourGlass reloj;
    QStringList indices;
    QString error;
    {
        // A NULL flag counts as 0, and TRIM drops the padding that would otherwise become part of
        // the quoted name.
        rt::Statement st(*tr, QStringLiteral("SELECT TRIM(rdb$index_name) FROM rdb$indices "
                                             "WHERE COALESCE(rdb$system_flag, 0) = 0 AND COALESCE(rdb$index_inactive, 0) = 0 "
                                             "ORDER BY rdb$index_name"));
        int rc = st.open();
        QString nombre;
        while (rc == 0 && (rc = st.fetch({nombre})) == 0)
            indices.append(nombre);
        // 100 marks the normal end of the rows; any other code is a failed open or fetch.
        if (rc != 100)
            error = tr->sql_err_text();
    }
    // Index names come from the database's own catalogue, never from a user.
    for (qsizetype i = 0; error.isEmpty() && i < indices.size(); ++i)
        if (tr->execute(QStringLiteral("SET STATISTICS INDEX ") + identificador(indices[i])) != 0)
            error = tr->sql_err_text();
    // This is the program's shared transaction: the commit, like the rollback below, also settles
    // whatever was already pending on it.
    if (error.isEmpty() && tr->commit() != 0)
        error = tr->sql_err_text();
    if (!error.isEmpty()) {
        tr->rollback();
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No pude revisar los índices de la base de datos:\n") + error, rt::Icon::StopSign);
        return -1;
    }
    return std::int32_t(indices.size());
}

RT_REGISTER_FUNCTION(f_mejorar_rendimiento);
