/*
 * Builds a popup with a single command that passes the request to sort on to its window.
 */
#include "reports/m_zudevirare_ws.h"

#include "core/Registration.h"
#include "win/Window.h"

m_zudevirare_ws::m_zudevirare_ws() : rt::Menu(QStringLiteral("m_zudevirare_ws"))
{
    const rt::MenuTable tabla = {
        {.name = QStringLiteral("m_ordenar"), .text = QStringLiteral("Ordenar"),
         .clicked = [this](rt::MenuItem&) {
             // The window is looked up at each click; without one, nothing happens.
             if (rt::Window* w = parent_window())
                 w->trigger_event(QStringLiteral("ue_ordenar"));
         }},
    };
    build(rt::MenuDefinition{QStringLiteral("m_zudevirare_ws"), {&tabla}, {}});
}

RT_REGISTER_CLASS(m_zudevirare_ws);
