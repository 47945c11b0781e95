/*
 * Offers three charts of the open company's accounts, each opened as a sheet through abre_hoja.
 */
#include "menus/menu_graficas.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_graficas()
{
    // The head carries Empresa=S and each chart repeats it in its own tag, beside the SMPREFIJO
    // value that differs between them; a new chart should carry both parts as well.
    static const rt::MenuTable table = {
        // The whole menu needs an open company.
        {.name = "m_gráficas", .text = "Gráficas", .tag = "Empresa=S"},
        {.name = "m_gráficadegastos", .parent = "m_gráficas", .text = "Costos o gastos de un periodo contable",
         .tag = "Empresa=S;SMPREFIJO=Gráficas", .clicked = abre_hoja("wr_saldos_grafica_gastos")},
        {.name = "m_costosygastosdeunperiodocontable", .parent = "m_gráficas", .text = "Costos y gastos de un periodo contable",
         .tag = "Empresa=S;SMPREFIJO=Reportes", .clicked = abre_hoja("wr_saldos_grafica_costosygastos")},
        {.name = "m_mov_cta_varios_perios", .parent = "m_gráficas",
         .text = "Movimiento de una cuenta a lo largo de varios periodos", .tag = "Empresa=S;SMPREFIJO=Gráficas",
         .clicked = abre_hoja("wr_grafica_una_cuenta_periodo")},
    };
    return table;
}
