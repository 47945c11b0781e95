/*
 * Builds the accounting documents popup from a static table in which each command carries a
 * handler that posts one named event. The handler looks up the popup and its window at click time,
 * so of_set_ventana can be called after construction and again later. With no window to tell, a
 * click only logs an error.
 */
#include "sheets/m_menu_documentos_contables.h"

#include "core/Log.h"
#include "core/Registration.h"
#include "win/Window.h"

namespace {

rt::MenuAction publicar(const QString& evento)
{
    // The event name is captured by value because the handler stays in a static table long after
    // this call has returned.
    return [evento](rt::MenuItem& item) {
        // One table serves every popup of the class, so the window is reached through the clicked
        // item's own menu.
        auto* popup = dynamic_cast<m_menu_documentos_contables*>(item.menu());
        rt::Window* ventana = popup ? popup->ventana() : nullptr;
        if (!ventana) {
            rt::log_error(QStringLiteral("m_menu_documentos_contables: \"%1\" no tiene ventana a la cual enviarse").arg(evento));
            return;
        }
        ventana->post_event(evento);
    };
}

const rt::MenuTable& tabla()
{
    static const rt::MenuTable t = {
        {.name = QStringLiteral("m_depreciaciones"), .text = QStringLiteral("Depreciaciones")},
        {.name = QStringLiteral("m_generardepreciacionesdelperiodo"), .parent = QStringLiteral("m_depreciaciones"),
         .text = QStringLiteral("Generar depreciaciones del periodo. Detallado"),
         .clicked = publicar(QStringLiteral("ue_depreciaciones_detallado"))},
        {.name = QStringLiteral("m_generardepreciacionesdelperiodoconsolidado"), .parent = QStringLiteral("m_depreciaciones"),
         .text = QStringLiteral("Generar depreciaciones del periodo. Consolidado"),
         .clicked = publicar(QStringLiteral("ue_depreciaciones_consolidado"))},
    };
    return t;
}

} // namespace

const rt::MenuDefinition& m_menu_documentos_contables::definition()
{
    // The definition keeps the table's address, which stays valid because tabla() returns a
    // function static.
    static const rt::MenuDefinition d{QStringLiteral("m_menu_documentos_contables"), {&tabla()}, {}};
    return d;
}

m_menu_documentos_contables::m_menu_documentos_contables() : rt::Menu(QStringLiteral("m_menu_documentos_contables"))
{
    build(definition());
}

std::int16_t m_menu_documentos_contables::of_set_ventana(rt::Window* ventana)
{
    iw_ventana = ventana;
    return 1;
}

RT_REGISTER_CLASS(m_menu_documentos_contables);
