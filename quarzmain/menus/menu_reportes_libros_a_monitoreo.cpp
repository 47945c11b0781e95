/*
 * Supplies the row under m_monitoreodeladministrador, repeating the head's right because that one
 * does not reach its items.
 */
#include "menus/menu_reportes_libros_a_monitoreo.h"

const rt::MenuTable& menu_reportes_libros_a_monitoreo()
{
    static const rt::MenuTable table = {
        {.name = "m_empresaactual", .parent = "m_monitoreodeladministrador", .text = "Listados y estadísticas de Empresa actual",
         .tag = "Empresa=S", .rights = {"of_habilitar_administracion"}},
    };
    return table;
}
