/*
 * Builds the Help menu as one flat table in which a row names its parent by string, then appends
 * the rows of the support, corrections and discontinued-report tables. A click runs the action
 * stored in the row: it opens a window, fires an event in the frame, or calls a function by name
 * through the FunctionRegistry. The SQL console and the index review first ask for confirmation
 * through pregunta. The table is built once, at the first call of menu_ayuda, so values that can
 * change later, the link addresses and the running version, are read at the click and not while
 * building.
 */
#include "menus/menu_ayuda.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "menus/acciones_de_menu.h"
#include "menus/menu_correcciones.h"
#include "menus/menu_reportes_descontinuados.h"
#include "menus/menu_soporte.h"
#include "platform/Help.h"
#include "win/MessageBox.h"
#include "win/Window.h"

using qz::acciones::abre;

namespace {

// Each link reads its address when chosen, so a change of the settings needs no new menu.
rt::MenuAction enlace(const QString* direccion)
{
    // The closure keeps the pointer and dereferences it at the click. If gs_url_foro gets another
    // address after the table was built, the next click passes the new one to f_abrir_url;
    // capturing the text itself would freeze the address at the first call of menu_ayuda. The
    // string pointed to must therefore live as long as the static table, which is why the rows
    // pass the addresses of globals.
    return [direccion](rt::MenuItem&) { rt::FunctionRegistry::instance().call(QStringLiteral("f_abrir_url"), {*direccion}); };
}

// The index review and the version check are handed the running version.
void con_la_version(const QString& funcion) { rt::FunctionRegistry::instance().call(funcion, {qz::gs_version}); }

// Both callers act only on true and have no other branch, so a refusal leaves everything as it
// was.
bool pregunta(const QString& titulo, const QString& texto)
{
    // Only result 1 counts as Yes; any other result is taken as a refusal.
    return rt::message_box(titulo, texto, rt::Icon::Question, rt::Buttons::YesNo, 2) == 1;
}

// Returns a fresh table by value, because menu_ayuda goes on to append the other tables to it.
rt::MenuTable filas_propias()
{
    // Designated initializers must follow the order in which the row type declares its fields, so
    // a new row keeps the sequence seen here: name, parent, text, tag, shortcut and so on. A
    // shortcut is the key code, plus 256 for Ctrl: F1 is 112, Ctrl+T is 256 + 84 = 340 and Ctrl+M
    // is 256 + 77 = 333. The caption spells the key separately after the tab, so changing a key
    // means editing both.
    return {
        {.name = "m_help", .text = "Ay&uda"},
        {.name = "m_helpindex", .parent = "m_help", .text = "&Indice de la ayuda\tF1", .tag = "SMPREFIJO=Ayuda", .shortcut = 112,
         .help = "Mostrar el índice de la ayuda", .picture = "help16x16.png", .toolbar_text = "Ayuda", .toolbar_order = 995,
         .clicked = [](rt::MenuItem&) {
             // A false result means the index could not be shown, and the user then gets a message
             // instead of a click without effect.
             if (!rt::Help::show_index())
                 rt::message_box(QStringLiteral("Mensaje"), QStringLiteral("No se encontró la ayuda del programa"),
                                 rt::Icon::Exclamation);
         }},
        {.name = "m_consultarápidadeteclas", .parent = "m_help", .text = "Consulta rápida de teclas\tCtrl+T",
         .tag = "SMPREFIJO=Ayuda", .shortcut = 340, .clicked = abre("w_guia_de_teclas")},
        {.name = "m_202204071917", .parent = "m_help", .text = "-"},
        {.name = "m_mensajes", .parent = "m_help", .text = "Mostrar o quitar ventana de Mensajes\tCtrl+M", .tag = "SMPREFIJO=Ayuda",
         .shortcut = 333, .picture = "roundrectangle1!", .toolbar_text = "Mensajes", .toolbar_order = 990,
         .clicked = [](rt::MenuItem&) { qz::acciones::disparar_en_marco(QStringLiteral("ue_ventana_mensajes_toggle")); }},
        {.name = "m_100206a", .parent = "m_help", .text = "-"},
        {.name = "m_enlacesrecomendados", .parent = "m_help", .text = "Enlaces recomendados", .toolbar_order = 999,
         .cascading = true, .palette_columns = 2},
        {.name = "m_portalsat", .parent = "m_enlacesrecomendados", .text = "Portal SAT", .picture = "satagenciavirtual.png",
         .pressed_picture = "satagenciavirtual.png", .toolbar_text = "AV", .toolbar_order = 990,
         .clicked = enlace(&qz::gs_url_portal_sat)},
        {.name = "m_declaraguate", .parent = "m_enlacesrecomendados", .text = "DeclaraGuate", .picture = "declaraguate.png",
         .pressed_picture = "declaraguate.png", .toolbar_text = "Declara", .toolbar_order = 990,
         .clicked = enlace(&qz::gs_url_declaraguate)},
        {.name = "m_facturaelectronica", .parent = "m_enlacesrecomendados", .text = "Factura electrónica", .picture = "fel32e.png",
         .pressed_picture = "fel32e.png", .toolbar_text = "Factura", .toolbar_order = 990,
         .clicked = enlace(&qz::gs_url_factura_electronica)},
        {.name = "m_legislacion", .parent = "m_enlacesrecomendados", .text = "Legislación", .tag = "SMPREFIJO=Ayuda",
         .help = "Leyes de Guatemala", .picture = "banderaguatemala.png", .toolbar_text = "Leyes", .toolbar_order = 990,
         .clicked = enlace(&qz::gs_url_legislacion)},
        {.name = "m_sitiooficialdequarzelocontador", .parent = "m_enlacesrecomendados", .text = "Sitio oficial de Quarzelo Contador",
         .tag = "SMPREFIJO=Ayuda", .help = "Sitio quarzelo.com", .picture = "sitioquarzelo.png",
         .pressed_picture = "sitioquarzelo.png", .toolbar_text = "Contador", .toolbar_order = 998,
         .clicked = enlace(&qz::gs_url_sitio_oficial)},
        {.name = "m_sitiooficialdelfabricante", .parent = "m_enlacesrecomendados", .text = "Sitio del fabricante",
         .picture = "sitioquarzelo.png", .pressed_picture = "sitioquarzelo.png", .toolbar_text = "Fabricante",
         .toolbar_order = 998, .clicked = enlace(&qz::gs_url_fabricante)},
        // The shop has no address yet: shown nowhere, and choosing it does nothing.
        {.name = "m_compras", .parent = "m_enlacesrecomendados", .text = "Tienda Quarzelo", .tag = "SMPREFIJO=Ayuda",
         .help = "Tienda de confianza", .picture = "carrito2.png", .toolbar_text = "Tienda", .toolbar_order = 995,
         .toolbar_visible = false, .visible = false},
        {.name = "m_forodeusuariosdequarzelocontador", .parent = "m_enlacesrecomendados",
         .text = "Foro de usuarios de Quarzelo Contador", .tag = "SMPREFIJO=Ayuda", .picture = "comment!", .toolbar_text = "FORO",
         .toolbar_order = 991, .clicked = enlace(&qz::gs_url_foro)},
        {.name = "m_tengounpindesoporte", .parent = "m_enlacesrecomendados", .text = "Tengo un PIN de soporte",
         .tag = "SMPREFIJO=Ayuda", .help = "Lleva al sitio de soporte para establecer una sesión de soporte remoto",
         .picture = "help_pato.png", .toolbar_text = "Soporte", .toolbar_order = 995, .toolbar_visible = false,
         .visible = false, .enabled = false, .clicked = enlace(&qz::gs_url_pin_soporte)},
        {.name = "m_2012030101", .parent = "m_help", .text = "-"},
        // Its tools come with their own table. They read and export any company's data: the
        // support submenu goes with the SQL console's right.
        {.name = "m_soporte", .parent = "m_help", .text = "Opciones especiales para el departamento de soporte",
         .rights = {"of_habilitar_sql"}},
        // 512 is Alt without a key: no key reaches the console.
        {.name = "m_sql", .parent = "m_help", .text = "Comandos SQL", .tag = "SMPREFIJO=Soporte;SMVISIBLE=N", .shortcut = 512,
         .rights = {"of_habilitar_sql"},
         .clicked = qz::acciones::que_abre({QStringLiteral("w_sql_commander")}, [](rt::MenuItem&) {
             // The question comes on top of the right that the row demands. The window class is
             // written twice, in the list given to que_abre and in the open call, so a renamed
             // window has to be changed in both.
             if (pregunta(QStringLiteral("Confirmación"),
                          QStringLiteral("La ventana de comandos SQL fue diseñada SOLO para el usuarios que saben "
                                         "programación y SQL. ¿Está seguro que desea usarla?")))
                 rt::Window::open(QStringLiteral("w_sql_commander"));
         })},
        {.name = "m_mejoraderendimiento", .parent = "m_help", .text = "Mejora de rendimiento", .tag = "SMPREFIJO=Archivo;SMVISIBLE=N",
         .clicked = [](rt::MenuItem&) {
             // The version is read only after a Yes, when con_la_version makes the call.
             if (pregunta(QStringLiteral("Mensaje"),
                          QStringLiteral("La mejora de rendimiento revisa los índices de la base de datos\r\n"
                                         "para tratar de crear un mejor plan de ejecución.\r\n\r\n"
                                         "Si lo anterior le suena a idioma chino, es probable que no la necesite\r\n"
                                         "¿Desea ejecutarla?")))
                 con_la_version(QStringLiteral("f_mejorar_rendimiento"));
         }},
        {.name = "m_130419_1008", .parent = "m_help", .text = "-"},
        // Its older reports come with their own table; a head drops them down.
        {.name = "m_reportesdescontinuados", .parent = "m_help", .text = "Reportes descontinuados",
         .tag = "Empresa=S;SMPREFIJO=Reportes"},
        {.name = "m_121227_1110", .parent = "m_help", .text = "-"},
        {.name = "m_verificarsihaynuevasversiones", .parent = "m_help", .text = "Verificar si hay nuevas versiones",
         .tag = "SMPREFIJO=Ayuda", .clicked = [](rt::MenuItem&) { con_la_version(QStringLiteral("f_verificar_nuevas_versiones")); }},
        {.name = "m_1803010929", .parent = "m_help", .text = "-"},
        {.name = "m_aboutdorazoza", .parent = "m_help", .text = "&Acerca...", .tag = "SMPREFIJO=Ayuda;SMVISIBLE=N",
         .help = "Mostrar la ventana Acerca", .about = true, .clicked = abre("w_acerca_de")},
    };
}

} // namespace

// The table is a function-local static, so it is filled at the first call and the same object is
// returned from then on; callers may hold the reference until the program ends.
const rt::MenuTable& menu_ayuda()
{
    // The support submenu's rows, its corrections' and the discontinued reports' follow, under
    // their heads.
    static const rt::MenuTable table = [] {
        // The own rows go in first, so the heads m_soporte and m_reportesdescontinuados stand
        // before the rows appended below.
        rt::MenuTable t = filas_propias();
        // The loop goes over pointers because an initializer list cannot hold references. The rows
        // are copied from const tables, which stay intact for other callers, and their order here
        // is their order in the result.
        for (const rt::MenuTable* sub : {&menu_soporte(), &menu_correcciones(), &menu_reportes_descontinuados()})
            t.insert(t.end(), sub->begin(), sub->end());
        return t;
    }();
    return table;
}
