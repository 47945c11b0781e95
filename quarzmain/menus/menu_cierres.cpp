/*
 * Offers the monthly and the annual closing, each opening its own window and each tagged as
 * needing an open company.
 */
#include "menus/menu_cierres.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_cierres()
{
    // The annual closing starts with enabled set to false, so building the table is not enough to
    // make it available: something has to enable it afterwards.
    static const rt::MenuTable table = {
        {.name = "m_cierres", .text = "&Cierres"},
        {.name = "m_cierremensualabrirocerrarunperíodomensual", .parent = "m_cierres",
         .text = "Cierre mensual. Abrir o cerrar un período mensual", .tag = "Empresa=S;SMPREFIJO=Procesos",
         .clicked = abre("w_proceso_abrir_cerrar_periodos")},
        // Disabled until a company is opened.
        {.name = "m_cierreanual", .parent = "m_cierres", .text = "Cierre anual. Generación de asiento contable de cierre",
         .tag = "Empresa=S;SMPREFIJO=Procesos", .enabled = false, .clicked = abre("w_cierre_anual")},
    };
    return table;
}
