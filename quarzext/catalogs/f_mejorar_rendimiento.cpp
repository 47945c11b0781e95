/*
 * Recomputes the index statistics, commits them and reports the result to the user. A refused
 * recomputation and a refused commit both leave `indices` empty, so they share one path of
 * rollback, message and -1.
 */
#include "catalogs/f_mejorar_rendimiento.h"

#include "app/globals.h"
#include "eventlog/f_registrar_evento.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "schema/qz_estadisticas_de_indices.h"
#include "win/HourGlass.h"
#include "win/MessageBox.h"

std::int32_t f_mejorar_rendimiento(const QString& version)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return -1;
    rt::HourGlass reloj;
    std::optional<std::int32_t> indices = qz_estadisticas_de_indices(*tr, nullptr);
    // A count is reported only once the commit has succeeded.
    if (indices && tr->commit() != 0)
        indices.reset();
    // The error text is taken before the rollback, which is a further call on the same transaction
    // and could replace it.
    if (!indices) {
        // The failed call's answer, in the user's words.
        const QString error = rt::DbErrorText::for_user(*tr);
        tr->rollback();
        rt::message_box(QStringLiteral("Error"),
                        QStringLiteral("No pude revisar los índices de la base de datos:\n") + error, rt::Icon::StopSign);
        return -1;
    }
    // Reached after the commit, so a failed run leaves no such event.
    f_registrar_evento(qz::gs_usuario, QStringLiteral("MEJORA DE RENDIMIENTO"), version);
    rt::message_box(QStringLiteral("Mensaje"),
                    QStringLiteral("Se revisaron %1 índices de la base de datos.").arg(*indices));
    return *indices;
}

RT_REGISTER_FUNCTION(f_mejorar_rendimiento);
