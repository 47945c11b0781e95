#include "schema/qz_estadisticas_de_indices.h"

#include "db/Statement.h"
#include "db/Transaction.h"

#include <QStringList>

namespace {

// A name as a quoted identifier: exactly as stored, whatever characters it holds.
QString identificador(QString nombre) { return u'"' + nombre.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

} // namespace

std::optional<std::int32_t> qz_estadisticas_de_indices(rt::Transaction& tr, QString* error)
{
    QStringList indices;
    {
        rt::Statement st(tr, QStringLiteral("SELECT TRIM(rdb$index_name) FROM rdb$indices "
                                            "WHERE COALESCE(rdb$system_flag, 0) = 0 AND COALESCE(rdb$index_inactive, 0) = 0 "
                                            "ORDER BY rdb$index_name"));
        int rc = st.open();
        QString nombre;
        while (rc == 0 && (rc = st.fetch({nombre})) == 0)
            indices.append(nombre);
        if (rc != 100) {
            if (error)
                *error = tr.sql_err_text();
            return std::nullopt;
        }
    }
    // Index names come from the database's own catalogue, never from a user.
    for (const QString& indice : indices)
        if (tr.execute(QStringLiteral("SET STATISTICS INDEX ") + identificador(indice)) != 0) {
            if (error)
                *error = tr.sql_err_text();
            return std::nullopt;
        }
    return std::int32_t(indices.size());
}
