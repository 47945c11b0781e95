/*
 * Builds the Processes menu, whose commands change or bring in documents in bulk: renumbering a
 * month, changing an account, importing from a CSV file or another company, and deleting a CSV
 * import. Each command only opens its window through abre, and each is tagged as needing an open
 * company.
 */
#include "menus/menu_procesos.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_procesos()
{
    // Changing the account of existing documents is the one command here that demands a right of
    // its own. The separators need names too, and each has a different one, so a new separator
    // should not reuse any of them.
    static const rt::MenuTable table = {
        {.name = "m_procesos", .text = "Proc&esos"},
        {.name = "m_renumerarlosdocumentosdeunperíodomensua", .parent = "m_procesos",
         .text = "Renumerar los documentos de un período mensual", .tag = "Empresa=S;SMPREFIJO=Procesos",
         .clicked = abre("w_proceso_renumerar_periodo_mensual")},
        {.name = "m_cambiardetalles", .parent = "m_procesos", .text = "Cambiar una  cuenta contable a documentos de un periodo",
         .tag = "Empresa=S;SMPREFIJO=Procesos", .rights = {"of_habilitar_cambiar_detalles"},
         .clicked = abre("w_proceso_cambiar_cuenta_detalles")},
        {.name = "m_121227_1103", .parent = "m_procesos", .text = "-"},
        {.name = "m_importardocumentosnodisponible", .parent = "m_procesos", .text = "Importar documentos de un archivo CSV",
         .tag = "Empresa=S;SMPREFIJO=Procesos", .clicked = abre("w_importar_documentos_csv")},
        {.name = "m_eliminardocumentosdeunaimportacióncsv", .parent = "m_procesos",
         .text = "Eliminar documentos de una importación CSV", .tag = "Empresa=S;SMPREFIJO=Procesos",
         .clicked = abre("w_eliminar_importacion_csv")},
        {.name = "m_2401192159", .parent = "m_procesos", .text = "-"},
        {.name = "m_importardocumentosdeotraempresaconlamismaestructura", .parent = "m_procesos",
         .text = "Importar documentos de otra empresa con la misma estructura", .tag = "Empresa=S;SMPREFIJO=Archivo",
         .help = "Importar documentos de otra empresa con la misma estructura",
         .clicked = abre("w_importar_documentos_otra_empresa")},
    };
    return table;
}
