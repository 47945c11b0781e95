/*
 * Asks for two periods, a range of account codes and a level, and shows the movement of the
 * accounts for them. ue_preopen prepares the two data windows and posts ue_pedir_parametros, which
 * fills the members from the form, checks them and either posts itself again or builds
 * ia_argumentos and posts the viewer's retrieve. of_post_recuperar then shapes the retrieved rows
 * to the level in nivel_. ue_drilldown hands the same periods and range, with the row's account,
 * to the sheet of a single account.
 */
#include "reports/wr_movimiento_rango_cuentas.h"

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

#include <QScopeGuard>

wr_movimiento_rango_cuentas::wr_movimiento_rango_cuentas()
{
    set_class_name(QStringLiteral("wr_movimiento_rango_cuentas"));
    ib_post_recuperar = true;
    define_event(QStringLiteral("ue_pedir_parametros"), &wr_movimiento_rango_cuentas::ue_pedir_parametros);
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(QStringLiteral("Movimiento de rango de cuentas"));
        dw_1()->set_dataobject(QStringLiteral("d_movimiento_rango_cuentas"));
        dw_1()->set_trans_object(of_transaccion_de_reporte());
        dw_1()->set_script(QStringLiteral("ue_drilldown"), [this](const rt::Args& a) { return ue_drilldown(a); });
        dw_2()->set_dataobject(QStringLiteral("d_periodos_de_la_empresa"));
        dw_2()->set_trans_object(qz::transaccion());
        // The form starts at the deepest level, so the first report shows full detail unless the
        // user lowers it.
        nivel_ = qz::gi_niveles_cuenta;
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

rt::Value wr_movimiento_rango_cuentas::ue_pedir_parametros(const rt::Args&)
{
    n_parametros_de_reportes conjunto;
    conjunto.of_set_titulo(title());
    conjunto.of_agregar_parametro(QStringLiteral("periodo_inicio"), periodo_inicio_, QStringLiteral("Periodo inicial"));
    conjunto.of_agregar_parametro(QStringLiteral("periodo_final"), periodo_final_, QStringLiteral("Periodo final"));
    conjunto.of_agregar_parametro(QStringLiteral("cuenta_inicial"), cuenta_desde_, QStringLiteral("Cuenta inicial"));
    conjunto.of_agregar_parametro(QStringLiteral("cuenta_final"), cuenta_hasta_, QStringLiteral("Cuenta final"));
    conjunto.of_agregar_parametro(QStringLiteral("nivel"), QString::number(nivel_), QStringLiteral("Nivel"));
    auto* respuesta = f_pedir_parametros(conjunto, this);
    if (!respuesta) {
        // Cancelled: a report never asked for goes quietly; one shown keeps its rows.
        if (!recuperada_)
            post_event(QStringLiteral("ue_cerrar"));
        return {};
    }
    // Values come back by position from 1, in the order they were added above, so the two lists
    // change together. They are stored before being checked: when one is refused, the form opens
    // again with what the user typed.
    periodo_inicio_ = respuesta->of_get_valor(1).to_string();
    periodo_final_ = respuesta->of_get_valor(2).to_string();
    cuenta_desde_ = respuesta->of_get_valor(3).to_string().trimmed();
    cuenta_hasta_ = respuesta->of_get_valor(4).to_string().trimmed();
    const auto nivel = respuesta->of_get_valor(5).to_int64();
    const RangoDePeriodos periodos = f_rango_de_periodos(periodo_inicio_, periodo_final_);
    QString problema = periodos.problema;
    // The codes are compared as text, which follows the chart's order when the parts of a code
    // have fixed widths: 1.1.02 comes after 1.1.01. An end left blank skips the check. The first
    // problem found is the one shown, so a bad period hides a bad level.
    if (problema.isEmpty() && !cuenta_desde_.isEmpty() && !cuenta_hasta_.isEmpty() && cuenta_desde_ > cuenta_hasta_)
        problema = QStringLiteral("La cuenta inicial es posterior a la final");
    else if (problema.isEmpty() && (!nivel || *nivel < 0 || *nivel > qz::gi_niveles_cuenta))
        problema = QStringLiteral("El nivel debe estar entre 0 y %1").arg(qz::gi_niveles_cuenta);
    if (!problema.isEmpty()) {
        rt::message_box(QStringLiteral("Alerta"), problema, rt::Icon::Exclamation);
        post_event(QStringLiteral("ue_pedir_parametros"));
        return {};
    }
    // nivel is known to hold a number in range here, because the check above turns any other case
    // into a problem.
    nivel_ = std::int32_t(*nivel);
    recuperada_ = true;
    // An end left blank travels as a null value, not as an empty code.
    const auto o_nulo = [](const QString& s) { return s.isEmpty() ? rt::Value() : rt::Value(s); };
    ia_argumentos = {rt::Value(qz::gs_empresa), rt::Value(periodos.desde), rt::Value(periodos.hasta),
                     o_nulo(cuenta_desde_), o_nulo(cuenta_hasta_)};
    // Income and expense carried from a year whose closing is missing: said as the statements say it.
    if (rt::Transaction* tr = of_transaccion_de_reporte())
        f_mostrar_aviso_de_cierre(*dw_1(), f_aviso_de_cierre(*tr, qz::gs_empresa, periodos.hasta / 100));
    // The viewer's own retrieve, with progress, its first page early and its cancel.
    ib_ocupado = true;
    // Posted to dw_1 and not to the window: the window's own ue_recuperar is defined above to open
    // the form again.
    dw_1()->post_event(QStringLiteral("ue_recuperar"));
    return {};
}

std::int32_t wr_movimiento_rango_cuentas::of_post_recuperar()
{
    // The steps run in this order: sums by level, then the cut, then the sort, which puts the rows
    // the first two leave back in code order.
    of_totalizar_niveles(nivel_);
    of_cortar_nivel(nivel_);
    dw_1()->set_sort(QStringLiteral("cuenta A"));
    dw_1()->sort();
    return 1;
}

void wr_movimiento_rango_cuentas::of_pagina_actual()
{
    w_zudevirare_reporte::of_pagina_actual();
    of_mostrar_pagina();
}

// The lines behind a row: its account and those below it, within the range and the periods.
rt::Value wr_movimiento_rango_cuentas::ue_drilldown(const rt::Args&)
{
    const int fila = dw_1()->get_row();
    if (fila < 1 || fila > dw_1()->row_count())
        return {};
    str_movimiento_de_cuenta dados;
    dados.periodo_inicio = periodo_inicio_;
    dados.periodo_final = periodo_final_;
    dados.cuenta = dw_1()->get_item_string(fila, u"cuenta");
    dados.cuenta_desde = cuenta_desde_;
    dados.cuenta_hasta = cuenta_hasta_;
    // The grand total of level 0 is no account of the chart.
    if (dados.cuenta.isEmpty() || dw_1()->get_item_decimal(fila, u"nivel_de_la_cuenta") == rt::Decimal(0))
        return {};
    // The structure lives here: the message must not keep it once the report has it.
    const auto soltar = qScopeGuard([] { rt::Application::instance().message().power_object_parm = rt::Value(); });
    // dados lives on this stack frame, so the sheet must copy what it needs before open_sheet
    // returns; its ue_preopen does that, and asks with its own form when it finds no structure.
    rt::Window::open_sheet(QStringLiteral("wr_movimiento_una_sola_cuenta"),
                           parent_window() ? parent_window() : rt::Window::main_frame(),
                           rt::Value(static_cast<rt::Object*>(&dados)));
    return {};
}

RT_REGISTER_CLASS(wr_movimiento_rango_cuentas);
