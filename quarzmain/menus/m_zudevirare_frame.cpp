#include "menus/m_zudevirare_frame.h"

#include "app/globals.h"
#include "menu/MenuState.h"
#include "win/MessageBox.h"
#include "win/Window.h"

namespace {

void fire_on_frame(const QString& event)
{
    if (rt::Window* frame = qz::gw_frame.get())
        frame->trigger_event(event);
}

// File menu.
const rt::MenuTable& file_table()
{
    static const rt::MenuTable table = {
        {.name = QStringLiteral("m_file"), .text = QStringLiteral("&Archivo ")},
        {.name = QStringLiteral("m_new"), .parent = QStringLiteral("m_file"),
         .text = QStringLiteral("Ingreso de documentos\tCtrl+D"), .shortcut = 68 + 256, .visible = false,
         .enabled = false},
        {.name = QStringLiteral("m_open"), .parent = QStringLiteral("m_file"), .text = QStringLiteral("&Abrir..."),
         .visible = false, .enabled = false,
         .clicked = [](rt::MenuItem&) {
             rt::Window* frame = qz::gw_frame.get();
             const rt::Value r = frame ? frame->trigger_event(QStringLiteral("ue_open")) : rt::Value();
             if (r.int_or(0) != 1)
                 rt::message_box(QStringLiteral("Menu Error"),
                                 QStringLiteral("No 'Open' logic defined.  Add logic to the ue_open event in w_zudevirare_frame"));
         }},
        {.name = QStringLiteral("m_exit"), .parent = QStringLiteral("m_file"), .text = QStringLiteral("S&alir"),
         .clicked = [](rt::MenuItem&) { fire_on_frame(QStringLiteral("ue_terminar")); }},
    };
    return table;
}

} // namespace

const rt::MenuDefinition& m_zudevirare_frame::definition()
{
    static const rt::MenuDefinition d{QString(), {&file_table()}, {}};
    return d;
}

m_zudevirare_frame::m_zudevirare_frame() : m_zudevirare_frame(QStringLiteral("m_zudevirare_frame"), definition()) {}

m_zudevirare_frame::m_zudevirare_frame(const QString& class_name, const rt::MenuDefinition& d) : rt::Menu(class_name)
{
    build(d);
}

std::int16_t m_zudevirare_frame::of_habilitar_por_empresa(rt::MenuItem* item, bool flag)
{
    if (item)
        rt::MenuState::apply_company_state(*item, flag);
    return 1;
}
