#include "menus/menu_opciones_ajenas.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "menus/acciones_de_menu.h"
#include "win/Window.h"

using qz::acciones::abre;

const rt::MenuTable& menu_opciones_ajenas()
{
    static const rt::MenuTable table = {
        {.name = "m_operación", .text = "Operac&ión"},
        {.name = "m_formularios", .parent = "m_operación", .text = "Formularios", .tag = "Empresa=S;SMPREFIJO=Operación",
         .picture = "arrangetables!", .toolbar_text = "Formularios", .toolbar_order = 8, .rights = {"of_habilitar_formularios"},
         .clicked = [](rt::MenuItem&) {
             rt::Application::instance().message().string_parm = QString();
             if (w_zudevirare_frame* frame = qz::acciones::marco())
                 frame->of_abrir_ventana(QStringLiteral("w_periodos_mensuales_formularios"));
         }},
        {.name = "m_cierres", .text = "&Cierres"},
        {.name = "m_cierremensualabrirocerrarunperíodomensual", .parent = "m_cierres",
         .text = "Cierre mensual. Abrir o cerrar un período mensual", .tag = "Empresa=S;SMPREFIJO=Procesos",
         .clicked = abre("w_proceso_abrir_cerrar_periodos")},
        {.name = "m_procesos", .text = "Proc&esos"},
        {.name = "m_cambiardetalles", .parent = "m_procesos", .text = "Cambiar una  cuenta contable a documentos de un periodo",
         .tag = "Empresa=S;SMPREFIJO=Procesos", .rights = {"of_habilitar_cambiar_detalles"},
         .clicked = abre("w_proceso_cambiar_cuenta_detalles")},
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
