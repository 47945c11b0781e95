/*
 * Builds the Queries menu, whose entries are all tagged as needing an open company. Four of them
 * open a window through abre, while the intelligent search fires an event and leaves it to the
 * frame to open the sheet.
 */
#include "menus/menu_consultas.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_consultas()
{
    static const rt::MenuTable table = {
        {.name = "m_consultas", .text = "Consu&ltas"},
        {.name = "m_tiposdedocumentosdelaempresa", .parent = "m_consultas", .text = "Tipos de documentos de la empresa\tCtrl+O",
         .tag = "Empresa=S;SMPREFIJO=Consultas", .shortcut = 335, .clicked = abre("w_consulta_tipos_de_documento")},
        {.name = "m_consultayreversióndedocumentos", .parent = "m_consultas", .text = "Consulta y reversión de documentos",
         .tag = "Empresa=S;SMPREFIJO=Consultas", .picture = "find.png", .toolbar_text = "Reversión", .toolbar_order = 884,
         .clicked = abre("w_consulta_y_reversion_de_documentos")},
        {.name = "m_consultadedetallesdellibrodediario", .parent = "m_consultas",
         .text = "Consulta de detalles del libro de diario", .tag = "Empresa=S;SMPREFIJO=Consultas",
         .clicked = abre("w_consulta_detalles_libro_diario")},
        {.name = "m_151111_1038", .parent = "m_consultas", .text = "-"},
        {.name = "m_consultarápidadedocumentos", .parent = "m_consultas", .text = "Consulta rápida de documentos\tCtrl+R",
         .tag = "Empresa=S;SMPREFIJO=Consultas", .shortcut = 338, .picture = "search!", .toolbar_text = "Rápida",
         .toolbar_order = 883, .clicked = abre("w_consulta_rapida_de_documentos")},
        // Triggered: the frame opens the search sheet before the click returns.
        {.name = "m_búsquedamaestra", .parent = "m_consultas", .text = "Consulta inteligente\tCtrl+I",
         .tag = "Empresa=S;SMPREFIJO=Consultas", .shortcut = 329, .clicked = dispara("ue_mastersearch")},
    };
    return table;
}
