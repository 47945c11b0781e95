/*
 * Shows the lines of one account between two periods, from values typed in the form or handed over
 * by another report. ue_preopen looks in the application's message for a str_movimiento_de_cuenta:
 * with one it copies the fields and calls recuperar at once, without one it posts
 * ue_pedir_parametros. Both paths meet in recuperar, which checks the values, builds ia_argumentos
 * and posts the viewer's retrieve, or sends the user to the form.
 */
#include "reports/wr_movimiento_una_sola_cuenta.h"

#include "app/globals.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/f_aviso_de_cierre.h"
#include "reports/f_pedir_parametros.h"
#include "reports/f_rango_de_periodos.h"
#include "reports/str_movimiento_de_cuenta.h"
#include "services/n_parametros_de_reportes.h"
#include "win/MessageBox.h"

wr_movimiento_una_sola_cuenta::wr_movimiento_una_sola_cuenta()
{
    set_class_name(QStringLiteral("wr_movimiento_una_sola_cuenta"));
    ib_ayuda = true;
    il_tema_de_ayuda = 1101;
    define_event(QStringLiteral("ue_pedir_parametros"), &wr_movimiento_una_sola_cuenta::ue_pedir_parametros);
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(QStringLiteral("Movimiento de una cuenta"));
        dw_1()->set_dataobject(QStringLiteral("d_movimiento_una_sola_cuenta"));
        dw_1()->set_trans_object(of_transaccion_de_reporte());
        rt::MessageObject& mensaje = rt::Application::instance().message();
        // The cast gives null when the message holds nothing or another kind of object, as when
        // the sheet is opened directly; then the form is asked.
        if (auto* dados = dynamic_cast<str_movimiento_de_cuenta*>(mensaje.power_object_parm.to_object())) {
            periodo_inicio_ = dados->periodo_inicio;
            periodo_final_ = dados->periodo_final;
            cuenta_ = dados->cuenta.trimmed();
            cuenta_desde_ = dados->cuenta_desde;
            cuenta_hasta_ = dados->cuenta_hasta;
            // Emptied once copied, so that a sheet opened later does not take these values for its
            // own.
            mensaje.power_object_parm = rt::Value();
            recuperar();
            return rt::Value();
        }
        // The form comes first: the sheet shows once it is answered.
        hold_show();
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
    conjunto.of_agregar_parametro(QStringLiteral("periodo_inicio"), periodo_inicio_, QStringLiteral("Periodo inicial"));
    conjunto.of_agregar_parametro(QStringLiteral("periodo_final"), periodo_final_, QStringLiteral("Periodo final"));
    conjunto.of_agregar_parametro(QStringLiteral("cuenta_inicial"), cuenta_, QStringLiteral("Cuenta"));
    auto* respuesta = f_pedir_parametros(conjunto, this);
    if (!respuesta) {
        // Cancelled: a report never asked for goes quietly; one shown keeps its rows.
        if (!recuperada_)
            post_event(QStringLiteral("ue_cerrar"));
        return {};
    }
    periodo_inicio_ = respuesta->of_get_valor(1).to_string();
    periodo_final_ = respuesta->of_get_valor(2).to_string();
    cuenta_ = respuesta->of_get_valor(3).to_string().trimmed();
    // The form asks for no range, so one left by the report that opened the sheet would go on
    // limiting an account the user has just typed.
    cuenta_desde_.clear();
    cuenta_hasta_.clear();
    recuperar();
    return {};
}

void wr_movimiento_una_sola_cuenta::recuperar()
{
    const RangoDePeriodos periodos = f_rango_de_periodos(periodo_inicio_, periodo_final_);
    QString problema = periodos.problema;
    if (problema.isEmpty() && cuenta_.isEmpty())
        problema = QStringLiteral("Falta la cuenta");
    if (!problema.isEmpty()) {
        rt::message_box(QStringLiteral("Alerta"), problema, rt::Icon::Exclamation);
        // Values handed over that do not hold lead to the form as well, already filled with them.
        post_event(QStringLiteral("ue_pedir_parametros"));
        return;
    }
    // Set once the values hold, and read when the form is cancelled: until then a cancel closes
    // the sheet.
    recuperada_ = true;
    const auto o_nulo = [](const QString& s) { return s.isEmpty() ? rt::Value() : rt::Value(s); };
    // The account goes second here, before the periods, and the range last; an empty end of the
    // range becomes null.
    ia_argumentos = {rt::Value(qz::gs_empresa), rt::Value(cuenta_), rt::Value(periodos.desde), rt::Value(periodos.hasta),
                     o_nulo(cuenta_desde_), o_nulo(cuenta_hasta_)};
    // Income and expense carried from a year whose closing is missing: said as the statements say it.
    if (rt::Transaction* tr = of_transaccion_de_reporte())
        f_mostrar_aviso_de_cierre(*dw_1(), f_aviso_de_cierre(*tr, qz::gs_empresa, periodos.hasta / 100));
    // The viewer's own retrieve, with progress, its first page early and its cancel.
    ib_ocupado = true;
    // Posted to dw_1, since ue_recuperar on the window asks for the parameters again.
    dw_1()->post_event(QStringLiteral("ue_recuperar"));
}

void wr_movimiento_una_sola_cuenta::of_pagina_actual()
{
    w_zudevirare_reporte::of_pagina_actual();
    of_mostrar_pagina();
}

RT_REGISTER_CLASS(wr_movimiento_una_sola_cuenta);
