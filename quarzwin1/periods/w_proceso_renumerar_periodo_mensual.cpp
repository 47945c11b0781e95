/*
 * Renumbers a period's documents by their place on the screen. ue_recuperar loads them, the user
 * may sort them, and ue_cambiar puts the row numbers in the grid, asks again and calls
 * of_guardar_numeros. That method locks the period, compares it with the grid through
 * mismos_documentos and writes numbers and counter in one transaction. If writing the numbers
 * fails they stay pending in dw_1, and close_event tries them again.
 */
#include "periods/w_proceso_renumerar_periodo_mensual.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/DbErrorText.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/vo_botones.h"
#include "win/MessageBox.h"

#include <QHash>

namespace {
const QString k_secuencia = QStringLiteral("secuencia_mes_fiscal");
// Firebird's SQLCODE when a row stayed locked by another transaction past the time-out.
constexpr int k_bloqueo = -913;
}

w_proceso_renumerar_periodo_mensual::w_proceso_renumerar_periodo_mensual()
    : w_proceso_de_periodo(QStringLiteral("w_proceso_renumerar_periodo_mensual"),
                           QStringLiteral("Renumerar los documentos de un período mensual"), QStringLiteral("d_proceso_renumerar_periodo"),
                           k_tema_de_ayuda)
{
    define_event(QStringLiteral("ue_cambiar"), &w_proceso_renumerar_periodo_mensual::ue_cambiar);
    define_event(QStringLiteral("ue_recuperar"), &w_proceso_renumerar_periodo_mensual::ue_recuperar);
    define_event(QStringLiteral("ue_ordenar"), [this](const rt::Args&) { return dw_1()->trigger_event(QStringLiteral("ue_ordenar")); });
    define_event(QStringLiteral("close"), &w_proceso_renumerar_periodo_mensual::close_event);
}

w_proceso_renumerar_periodo_mensual::~w_proceso_renumerar_periodo_mensual() = default;

void w_proceso_renumerar_periodo_mensual::registrar_botones(vo_botones& barra)
{
    barra.of_agregar_boton(1, QStringLiteral("right.jpg"), QString(), QStringLiteral("ue_Cambiar"), QStringLiteral("Cambiar el estado"));
    barra.of_agregar_boton(3, QStringLiteral("sort.jpg"), QString(), QStringLiteral("ue_ordenar"), QStringLiteral("Cambiar el orden"));
    barra.of_agregar_boton(6, QStringLiteral("Help.png"), QString(), QStringLiteral("ue_ayuda"), QStringLiteral("Ayuda"));
}

rt::Value w_proceso_renumerar_periodo_mensual::ue_recuperar(const rt::Args&)
{
    // Cancelling leaves the period empty and the window open; fracaso and close_event test for
    // that before they retrieve or save.
    is_periodo_mensual_ = elegir(QStringLiteral("w_seleccion_de_periodo"));
    if (is_periodo_mensual_.isEmpty())
        return {};
    dw_1()->retrieve({is_periodo_mensual_});
    dw_1()->set_focus();
    return {};
}

rt::Value w_proceso_renumerar_periodo_mensual::ue_cambiar(const rt::Args&)
{
    if (rt::message_box(QStringLiteral("Alerta"),
                        QStringLiteral("Solo debería hacer este procedimiento en casos extraordinarios y cuando ningún otro usuario "
                                       "está usando esta empresa. ¿Está seguro que desea renumerar los documentos del periodo?"),
                        rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
        return {};
    // The number is the row's place: documents shown as 5, 9 and 3 become 1, 2 and 3. Only the
    // grid changes here.
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila)
        dw_1()->set_item(fila, k_secuencia, std::int32_t(fila));
    if (rt::message_box(QStringLiteral("Confirme"),
                        QStringLiteral("Los cambios se han efectuado.  Confirme indicando que si desea hacer los cambios."),
                        rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) {
        // Declined: the grid shows again what is stored, and nothing is left pending for the
        // close.
        if (!is_periodo_mensual_.isEmpty())
            dw_1()->retrieve({is_periodo_mensual_});
        else
            dw_1()->reset_update();
        return {};
    }
    of_guardar_numeros();
    return {};
}

// The rollback comes before the message, so the period's row is free while the user reads. The
// retrieve then drops the pending numbers, which leaves close_event nothing to save.
std::int32_t w_proceso_renumerar_periodo_mensual::fracaso(const QString& texto, const QString& detalle)
{
    if (rt::Transaction* tr = qz::transaccion())
        tr->rollback();
    rt::message_box(QStringLiteral("Alerta"), detalle.isEmpty() ? texto : texto + QStringLiteral("\n") + detalle, rt::Icon::Information);
    if (!is_periodo_mensual_.isEmpty())
        dw_1()->retrieve({is_periodo_mensual_});
    return -1;
}

std::int32_t w_proceso_renumerar_periodo_mensual::of_guardar_numeros()
{
    rt::Transaction* tr = qz::transaccion();
    const QString no_asegurados = QStringLiteral("No pude asegurar los cambios en la base de datos");
    if (!tr)
        return fracaso(no_asegurados, texto_del_error());
    // The period's row first, as a save does: no document is numbered in it meanwhile.
    if (rt::FunctionRegistry::instance().call(QStringLiteral("f_tomar_periodo_mensual"), {is_periodo_mensual_}).int_or(-1) != 0)
        return fracaso(no_asegurados, tr->sql_db_code() == k_bloqueo
                                          ? QStringLiteral("Otro usuario está guardando en el mismo período; intente de nuevo.")
                                          : texto_del_error());
    // Compared only once the period's row is held, so the answer still stands when the numbers are
    // written.
    if (!mismos_documentos(*tr))
        return fracaso(QStringLiteral("Otro usuario cambió los documentos del período: se muestran otra vez como están guardados."),
                       QString());
    // Equal to the stored count, as just checked, and so also the highest new number.
    const int documentos = dw_1()->row_count();
    // Numbers are unique in a period: the stored ones step aside (negative) while the new ones
    // are written; those the grid does not change come back after.
    const QString apartar = QStringLiteral("UPDATE documentos_contables SET secuencia_mes_fiscal = -secuencia_mes_fiscal "
                                           "WHERE idf_periodo_mensual = ? AND secuencia_mes_fiscal %1 0");
    // Stored 1 and 3 become -1 and -3. If the grid then writes 2 over the -3, the second run, for
    // numbers below 0, turns -1 back into 1 and leaves the 2 alone.
    const bool apartados = tr->execute(apartar.arg(QStringLiteral(">")), {is_periodo_mensual_}) == 0;
    // Each step runs only if the one before succeeded. The restore must follow the grid's update,
    // or old numbers would be positive again while new ones are written.
    if (!apartados || dw_1()->update(false, false) == -1 || tr->execute(apartar.arg(QStringLiteral("<")), {is_periodo_mensual_}) != 0) {
        // The new numbers stay in the grid, pending, as the user sees them.
        const QString detalle = apartados ? texto_del_error(dw_1()) : rt::DbErrorText::for_user(*tr);
        // The error text was taken before this rollback. fracaso is not used here, as it would
        // retrieve and lose the pending numbers.
        tr->rollback();
        rt::message_box(QStringLiteral("Alerta"), no_asegurados + QStringLiteral("\n") + detalle, rt::Icon::Information);
        return -1;
    }
    if (rt::FunctionRegistry::instance().call(QStringLiteral("f_guardar_conteo_de_periodo"), {std::int32_t(documentos), is_periodo_mensual_})
            .int_or(-1) != 0)
        return fracaso(QStringLiteral("No pude cambiar el valor de la secuencia en el periodo mensual"), texto_del_error());
    if (tr->commit() != 0)
        return fracaso(no_asegurados, texto_del_error());
    // Only a commit makes the numbers final; with the flags cleared, close_event does not save
    // them again.
    dw_1()->reset_update();
    return 1;
}

// Matches by document key, not by position, because the user may have sorted the grid. A failed
// read also answers false and so stops the save.
bool w_proceso_renumerar_periodo_mensual::mismos_documentos(rt::Transaction& tr)
{
    QHash<QString, std::int64_t> guardados;
    rt::Statement s(tr, QStringLiteral("SELECT id_documento_contable, secuencia_mes_fiscal FROM documentos_contables WHERE idf_periodo_mensual = ?"));
    if (s.open({is_periodo_mensual_}) != 0)
        return false;
    QString id;
    std::int64_t numero = 0;
    while (s.fetch({id, numero}) == 0)
        guardados.insert(id.trimmed(), numero);
    s.close();
    // With equal counts, finding each grid row among the stored ones is enough: no stored document
    // is left over.
    if (guardados.size() != dw_1()->row_count())
        return false;
    for (int fila = 1; fila <= dw_1()->row_count(); ++fila) {
        const auto it = guardados.constFind(dw_1()->get_item_string(fila, u"id_documento_contable").trimmed());
        // The true asks for the number as retrieved, not the one ue_cambiar put there. A document
        // read as 7 and now shown as 2 matches a stored 7; a stored 8 means that it was renumbered
        // elsewhere.
        if (it == guardados.cend() || dw_1()->get_item(fila, k_secuencia, rt::DwBufferKind::Primary, true).int_or(-1) != *it)
            return false;
    }
    return true;
}

rt::Value w_proceso_renumerar_periodo_mensual::close_event(const rt::Args&)
{
    // Numbers still pending (a save that failed) go only with their counter.
    if (!is_periodo_mensual_.isEmpty() && dw_1()->modified_count() > 0)
        of_guardar_numeros();
    return {};
}

RT_REGISTER_CLASS(w_proceso_renumerar_periodo_mensual);
