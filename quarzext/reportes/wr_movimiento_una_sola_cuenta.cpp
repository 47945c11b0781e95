/*
 * Asks for two periods and an account, checks them and retrieves the account's lines. Opening the
 * window and the retrieve command post the same parameter event, which runs the form, turns both
 * periods into their numbers and then either warns and posts itself again, or fills ia_argumentos
 * and hands over to the DataWindow's own retrieve event. The last answers stay in members, so a
 * repeated form starts from them.
 */
#include "reportes/wr_movimiento_una_sola_cuenta.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "services/n_parametros_de_reportes.h"
#include "win/MessageBox.h"

#include <optional>

namespace {

// A monthly period's place in the books (year × 100 + position), or nothing.
std::optional<std::int64_t> orden_del_periodo(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    std::int64_t orden = 0;
    // A missing connection, an empty key, a period of another company and a failed query all end
    // as nothing, so the caller tells them alike as a missing period.
    if (!tr || periodo.isEmpty()
        || tr->select_into(QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ? AND idf_empresa = ?"),
                           {periodo, qz::gs_empresa}, {orden})
               != 0)
        return std::nullopt;
    return orden;
}

} // namespace

wr_movimiento_una_sola_cuenta::wr_movimiento_una_sola_cuenta()
{
    set_class_name(QStringLiteral("wr_movimiento_una_sola_cuenta"));
    ib_ayuda = true;
    il_tema_de_ayuda = 1101;
    define_event(QStringLiteral("ue_pedir_parametros"), &wr_movimiento_una_sola_cuenta::ue_pedir_parametros);
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(QStringLiteral("Movimiento de una cuenta"));
        dw_1()->set_dataobject(QStringLiteral("d_movimiento_una_sola_cuenta"));
        dw_1()->set_trans_object(qz::transaccion());
        // Posted, so that the window shows first.
        post_event(QStringLiteral("ue_pedir_parametros"));
        return rt::Value();
    });
    // "Recuperar" asks again, starting from the last values.
    define_event(QStringLiteral("ue_recuperar"), [this](const rt::Args&) {
        post_event(QStringLiteral("ue_pedir_parametros"));
        return rt::Value();
    });
}

rt::Value wr_movimiento_una_sola_cuenta::ue_pedir_parametros(const rt::Args&)
{
    n_parametros_de_reportes conjunto;
    conjunto.of_set_titulo(title());
    // The order of these three calls fixes the positions 1, 2 and 3 by which the answers are read
    // below.
    conjunto.of_agregar_parametro(QStringLiteral("periodo_inicio"), periodo_inicio_, QStringLiteral("Periodo inicial"));
    conjunto.of_agregar_parametro(QStringLiteral("periodo_final"), periodo_final_, QStringLiteral("Periodo final"));
    conjunto.of_agregar_parametro(QStringLiteral("cuenta_inicial"), cuenta_, QStringLiteral("Cuenta"));
    rt::MessageObject& mensaje = rt::Application::instance().message();
    rt::Window::open_response(QStringLiteral("wp_basica"), rt::Value(static_cast<rt::Object*>(&conjunto)), this);
    // Anything in the message object other than a parameter set gives null here and counts as a
    // cancel.
    auto* respuesta = dynamic_cast<n_parametros_de_reportes*>(mensaje.power_object_parm.to_object());
    // The set is a local of this function, so its pointer must not stay in the shared message
    // object after the return.
    mensaje.power_object_parm = rt::Value();
    if (!respuesta) {
        // Cancelled: a report never asked for goes quietly; one shown keeps its rows.
        if (!recuperada_)
            post_event(QStringLiteral("ue_cerrar"));
        return {};
    }
    // Kept before they are checked, so that after a warning the form comes back with what the user
    // entered.
    periodo_inicio_ = respuesta->of_get_valor(1).to_string();
    periodo_final_ = respuesta->of_get_valor(2).to_string();
    cuenta_ = respuesta->of_get_valor(3).to_string().trimmed();
    const auto desde = orden_del_periodo(periodo_inicio_);
    const auto hasta = orden_del_periodo(periodo_final_);
    QString problema;
    // One problem is told at a time. The ends are compared only once both exist, and equal ends
    // pass: a range may be a single period.
    if (!desde)
        problema = QStringLiteral("Falta el periodo inicial");
    else if (!hasta)
        problema = QStringLiteral("Falta el periodo final");
    else if (*desde > *hasta)
        problema = QStringLiteral("El periodo inicial es posterior al final");
    else if (cuenta_.isEmpty())
        problema = QStringLiteral("Falta la cuenta");
    if (!problema.isEmpty()) {
        rt::message_box(QStringLiteral("Alerta"), problema, rt::Icon::Exclamation);
        // Posted instead of called, so this call ends before the form opens again and repeated
        // mistakes do not nest.
        post_event(QStringLiteral("ue_pedir_parametros"));
        return {};
    }
    recuperada_ = true;
    // Arguments go by position: company, account, first and last period number; the last two are
    // left empty.
    ia_argumentos = {rt::Value(qz::gs_empresa), rt::Value(cuenta_), rt::Value(*desde), rt::Value(*hasta), rt::Value(),
                     rt::Value()};
    // The viewer's own retrieve, with progress, its first page early and its cancel.
    ib_ocupado = true;
    dw_1()->post_event(QStringLiteral("ue_recuperar"));
    return {};
}

RT_REGISTER_CLASS(wr_movimiento_una_sola_cuenta);
