/*
 * Builds the Operation menu, from changing the company to the daily entry of documents. Its rows
 * use different ways of starting work: the company change posts an event, document entry, notes to
 * the statements and tax forms open as sheets without a parameter, and the others open a window
 * through abre. Changing the company and the calculator carry no Empresa=S, so they do not depend
 * on an open company; the other commands do.
 */
#include "menus/menu_operacion.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_operacion()
{
    // Ctrl+E is 256 + 69 = 325 and F3 is 114 with nothing added. The toolbar order is set apart
    // from the position in the menu: changing the company is the first command here but has order
    // 60, while document entry, which follows it, has order 1. Moving a row therefore leaves its
    // toolbar number unchanged, and a new button needs a number chosen against the existing ones.
    static const rt::MenuTable table = {
        {.name = "m_operación", .text = "Operac&ión"},
        {.name = "m_cambiardeempresa", .parent = "m_operación", .text = "Cambiar empresa\tCtrl+E",
         .tag = "SMPREFIJO=Operación", .shortcut = 325, .help = "Cambiar empresa", .picture = "change1_16x16.png",
         .toolbar_text = "Empresa", .toolbar_order = 60, .toolbar_space = 1,
         // Posted: the company selection runs once the click has returned.
         .clicked = postea("ue_seleccionar_empresa")},
        {.name = "m_200507081947", .parent = "m_operación", .text = "-"},
        {.name = "m_ingresodedocumentos", .parent = "m_operación", .text = "Ingreso de documentos\tF3",
         .tag = "Empresa=S;SMPREFIJO=Operación", .shortcut = 114, .help = "Operar documentos", .picture = "thunder16x16.png",
         .toolbar_text = "Operar", .toolbar_order = 1, .clicked = abre_hoja_sin_parametro("w_documentos_contables")},
        {.name = "m_ingresodenotasdecontabilidad", .parent = "m_operación", .text = "Ingreso notas a los estados financieros",
         .tag = "Empresa=S;SMPREFIJO=Operación", .picture = "noteascontabilidade.png",
         .pressed_picture = "noteascontabilidadd.png", .toolbar_text = "Notas", .toolbar_order = 5,
         .clicked = abre_hoja_sin_parametro("w_documentos_contables_notas")},
        {.name = "m_integracióndesaldosdeunacuenta", .parent = "m_operación", .text = "Integración de saldos de una cuenta",
         .tag = "Empresa=S;SMPREFIJO=Operación", .picture = "custom044!", .toolbar_text = "Integración", .toolbar_order = 7,
         .clicked = abre("w_integracion_de_saldos")},
        {.name = "m_formularios", .parent = "m_operación", .text = "Formularios", .tag = "Empresa=S;SMPREFIJO=Operación",
         .picture = "arrangetables!", .toolbar_text = "Formularios", .toolbar_order = 8, .rights = {"of_habilitar_formularios"},
         .clicked = abre_hoja_sin_parametro("w_periodos_mensuales_formularios")},
        {.name = "m_conciliaciones", .parent = "m_operación", .text = "Conciliaciones", .tag = "Empresa=S;SMPREFIJO=Operación",
         .clicked = abre("w_reconciliacion")},
        {.name = "m_notas", .parent = "m_operación", .text = "Ingreso de apuntes de la empresa y sistema",
         .tag = "Empresa=S;SMPREFIJO=Operación", .picture = "notas16x16.png", .toolbar_text = "Apuntes", .toolbar_order = 6,
         .clicked = abre("w_notas")},
        {.name = "m_2306171024", .parent = "m_operación", .text = "-"},
        {.name = "m_calculadoradefacturasespeciales", .parent = "m_operación", .text = "Calculadora de facturas especiales",
         .tag = "SMPREFIJO=Archivo", .help = "Calculadora de facturas especiales", .picture = "compute5!",
         .toolbar_text = "Calc FE", .toolbar_order = 90, .clicked = abre("w_calculadora_facturas_especiales")},
    };
    return table;
}
