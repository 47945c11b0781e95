/*
 * Builds a popup of three tax entries and turns a click into an event on a grid. Each entry's
 * action carries its own tax key; on a click it finds the popup through the item, takes the grid
 * the popup holds, leaves the key in the application's message and triggers the grid's event.
 * of_set_dw has to run first, or a click only logs that there is no grid.
 */
#include "documents/m_menu_impuestos.h"

#include "core/Application.h"
#include "core/Log.h"
#include "core/Registration.h"

namespace {

rt::MenuAction calcular(const QString& clave)
{
    return [clave](rt::MenuItem& item) {
        auto* popup = dynamic_cast<m_menu_impuestos*>(item.menu());
        rt::Object* grilla = popup ? popup->dw() : nullptr;
        if (!grilla) {
            rt::log_error(QStringLiteral("m_menu_impuestos: \"%1\" no tiene grilla en la cual calcularse").arg(clave));
            return;
        }
        // trigger_event is given no argument here, so the key must be in the message before the
        // event fires.
        rt::Application::instance().message().string_parm = clave;
        grilla->trigger_event(QStringLiteral("ue_calcular_impuestos"));
    };
}

const rt::MenuTable& tabla()
{
    static const rt::MenuTable t = {
        {.name = QStringLiteral("m_inguat"), .text = QStringLiteral("INGUAT"), .clicked = calcular(QStringLiteral("inguat"))},
        {.name = QStringLiteral("m_timbredeprensa"), .text = QStringLiteral("Timbre de prensa"),
         .clicked = calcular(QStringLiteral("timbre_de_prensa"))},
        {.name = QStringLiteral("m_tap"), .text = QStringLiteral("TAP"), .clicked = calcular(QStringLiteral("tap"))},
    };
    return t;
}

} // namespace

const rt::MenuDefinition& m_menu_impuestos::definition()
{
    static const rt::MenuDefinition d{QStringLiteral("m_menu_impuestos"), {&tabla()}, {}};
    return d;
}

m_menu_impuestos::m_menu_impuestos() : rt::Menu(QStringLiteral("m_menu_impuestos"))
{
    build(definition());
    define_event(QStringLiteral("of_set_dw"), [this](const rt::Args& a) { return rt::Value(of_set_dw(a.value(0).to_object())); });
}

std::int16_t m_menu_impuestos::of_set_dw(rt::Object* dw)
{
    idw_grilla = dw;
    return 1;
}

RT_REGISTER_CLASS(m_menu_impuestos);
