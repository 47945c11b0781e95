/*
 * Lists the Window menu: a root, five ways of arranging the sheets and a separator before the
 * last. Each command binds arregla() to one value of rt::ArrangeSheets, so the rows differ only in
 * that value and their texts. The actions are attached although the rows start disabled, so a row
 * needs only its state changed to work.
 */
#include "menus/menu_ventana.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

const rt::MenuTable& menu_ventana()
{
    // The arrangements are created disabled and nothing enables them.
    static const rt::MenuTable table = {
        {.name = "m_window", .text = "Ventana"},
        {.name = "m_tilevertical", .parent = "m_window", .text = "Mosaico &Vertical",
         .help = "Arreglar los documentos como mosaico vertical", .enabled = false,
         .clicked = arregla(rt::ArrangeSheets::TileVertical)},
        {.name = "m_tilehorizontal", .parent = "m_window", .text = "Mosaico &Horizontal",
         .help = "Arreglar los documentos como mosaico horizontal", .enabled = false,
         .clicked = arregla(rt::ArrangeSheets::TileHorizontal)},
        {.name = "m_layer", .parent = "m_window", .text = "&Capas", .help = "Arreglar los documentos por capas",
         .enabled = false, .clicked = arregla(rt::ArrangeSheets::Layer)},
        {.name = "m_cascade", .parent = "m_window", .text = "&Cascada", .help = "Arreglar lo documentos en cascada",
         .enabled = false, .clicked = arregla(rt::ArrangeSheets::Cascade)},
        {.name = "m_dash6", .parent = "m_window", .text = "-"},
        {.name = "m_arrangeicons", .parent = "m_window", .text = "Arreglar &Iconos", .help = "Arreglar todos los íconos",
         .enabled = false, .clicked = arregla(rt::ArrangeSheets::Icons)},
    };
    // The same static table is returned at each call.
    return table;
}
