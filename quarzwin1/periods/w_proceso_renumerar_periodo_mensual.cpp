#include "periods/w_proceso_renumerar_periodo_mensual.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Registration.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "sheets/vo_botones.h"
#include "win/MessageBox.h"

namespace {
const QString k_secuencia = QStringLiteral("secuencia_mes_fiscal");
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
    const int documentos = dw_1()->row_count();
    if (dw_1()->update(false, false) == -1) {
        // The new numbers stay in the grid, pending, as the user sees them.
        const QString detalle = texto_del_error(dw_1());
        tr->rollback();
        rt::message_box(QStringLiteral("Alerta"), no_asegurados + QStringLiteral("\n") + detalle, rt::Icon::Information);
        return -1;
    }
    if (rt::FunctionRegistry::instance().call(QStringLiteral("f_guardar_conteo_de_periodo"), {std::int32_t(documentos), is_periodo_mensual_})
            .int_or(-1) != 0)
        return fracaso(QStringLiteral("No pude cambiar el valor de la secuencia en el periodo mensual"), texto_del_error());
    if (tr->commit() != 0)
        return fracaso(no_asegurados, texto_del_error());
    dw_1()->reset_update();
    return 1;
}

rt::Value w_proceso_renumerar_periodo_mensual::close_event(const rt::Args&)
{
    // Numbers still pending (a save that failed) go only with their counter.
    if (!is_periodo_mensual_.isEmpty() && dw_1()->modified_count() > 0)
        of_guardar_numeros();
    return {};
}

RT_REGISTER_CLASS(w_proceso_renumerar_periodo_mensual);
