#include "menus/menu_opciones_ajenas.h"

#include "win/MessageBox.h"
#include "win/Window.h"

const rt::MenuTable& menu_opciones_ajenas()
{
    static const rt::MenuTable table = {
        {.name = "m_resultados", .text = "Repor&tes", .help = "Reportes", .picture = "report!", .toolbar_order = 800,
         .cascading = true},
        // The submenu's right reaches its items too, for the menu-by-selection list.
        {.name = "m_monitoreodeladministrador", .parent = "m_resultados", .text = "Monitoreo del administrador",
         .rights = {"of_habilitar_administracion"}},
        {.name = "m_empresaactual", .parent = "m_monitoreodeladministrador", .text = "Listados y estadísticas de Empresa actual",
         .tag = "Empresa=S", .rights = {"of_habilitar_administracion"}},
    };
    return table;
}

const rt::MenuTable& menu_ayuda_ajena()
{
    static const rt::MenuTable table = {
        {.name = "m_help", .text = "Ay&uda"},
        {.name = "m_sql", .parent = "m_help", .text = "Comandos SQL", .tag = "SMPREFIJO=Soporte;SMVISIBLE=N", .shortcut = 512,
         .rights = {"of_habilitar_sql"},
         .clicked = [](rt::MenuItem&) {
             if (rt::message_box(QStringLiteral("Confirmación"),
                                 QStringLiteral("La ventana de comandos SQL fue diseñada SOLO para el usuarios que saben "
                                                "programación y SQL. ¿Está seguro que desea usarla?"),
                                 rt::Icon::Question, rt::Buttons::YesNo, 2) == 1)
                 rt::Window::open(QStringLiteral("w_sql_commander"));
         }},
    };
    return table;
}
