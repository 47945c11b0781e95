/*
 * Offers two exports to Excel, one of documents alone and one of the accounting, both tagged as
 * needing an open company.
 */
#include "menus/menu_datos.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_datos()
{
    // Both use abre_hoja and not abre, since these reports are opened as sheets of the frame.
    static const rt::MenuTable table = {
        {.name = "m_exportar", .text = "Datos"},
        {.name = "m_exportaciondedatosaexcelsolodocumentos", .parent = "m_exportar",
         .text = "Exportacion de datos a Excel. Solo documentos", .tag = "Empresa=S;SMPREFIJO=Reportes",
         .clicked = abre_hoja("wr_exportacion_tablasdinamicas_no_conta")},
        {.name = "m_exportaciondedatosparahojaselectrónicas", .parent = "m_exportar",
         .text = "Exportacion de datos a Excel. Contabilidad", .tag = "Empresa=S;SMPREFIJO=Reportes",
         .clicked = abre_hoja("wr_exportacion_tablas_dinamicas")},
    };
    return table;
}
