/*
 * Holds a chain of three rows, each the parent of the next, and none of them has a click action.
 */
#include "menus/menu_opciones_ajenas.h"

const rt::MenuTable& menu_opciones_ajenas()
{
    // Parents stand before their children, and the names must stay as they are because other code
    // finds these rows by them.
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
