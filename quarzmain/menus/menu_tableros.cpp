/*
 * Lists the dashboards menu, root first, with each command opening its own window. The two company
 * dashboards carry the Empresa=S tag, and the notes dashboard leaves it out.
 */
#include "menus/menu_tableros.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_tableros()
{
    // The key shown after the tab in .text and the number in .shortcut are separate fields: moving
    // a dashboard to another key means changing both, and the numbers 561 to 563 follow Alt+1 to
    // Alt+3 in order.
    static const rt::MenuTable table = {
        {.name = "m_tableros", .text = "Tableros"},
        {.name = "m_tableroprincipal", .parent = "m_tableros", .text = "Tablero de análisis de resultados\tAlt+1",
         .tag = "Empresa=S;SMPREFIJO=Tableros", .shortcut = 561, .help = "Tablero de empresa",
         .clicked = abre("w_tablero_resultados")},
        // Disabled until a company is opened.
        {.name = "m_tablerodelcontador", .parent = "m_tableros", .text = "Tablero de análisis por cuenta contable\tAlt+2",
         .tag = "Empresa=S;SMPREFIJO=Tableros", .shortcut = 562, .enabled = false,
         .clicked = abre("w_tablero_cuenta_contable")},
        {.name = "m_1512292211", .parent = "m_tableros", .text = "-", .visible = false, .enabled = false},
        // The notes of every company: usable without one open.
        {.name = "m_matrizdeanálisisdedocumentos", .parent = "m_tableros", .text = "Tablero de notas de todas las empresas\tAlt+3",
         .tag = "SMPREFIJO=Tableros", .shortcut = 563, .help = "Tablero de notas", .clicked = abre("w_tablero_notas_empresas")},
    };
    return table;
}
