/*
 * Describes the Archivo menu as one static table of rows and supplies the callbacks behind its
 * commands. Rows refer to each other by name through parent, and rights lists the frame menu
 * routines that switch a row. Callbacks reach the frame through qz::acciones, call program
 * functions by name through llamar(), or open windows themselves. The table is built once, on the
 * first call, so whatever may change later, such as the frame or the chosen file, is looked up
 * inside the callbacks.
 */
#include "menus/menu_archivo.h"

#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "menus/acciones_de_menu.h"
#include "platform/Desktop.h"
#include "win/FileDialog.h"
#include "win/MessageBox.h"
#include "win/PrinterSetup.h"
#include "win/Window.h"

#include <QFileInfo>

using qz::acciones::abre;

namespace {

// Shorthand for calling a registered function by name; callers in this table that need no result
// simply drop it.
rt::Value llamar(const QString& funcion, const rt::Args& args = {})
{
    return rt::FunctionRegistry::instance().call(funcion, args);
}

void abrir_documento(rt::MenuItem&)
{
    // Three answers are told apart. Null, which is also what a missing frame gives, passes
    // silently, and so does 1; any other result brings up the message. Null has to be tested
    // first, because int_or(0) would not equal 1 and would show the message too.
    const rt::Value r = qz::acciones::disparar_en_marco(QStringLiteral("ue_open"));
    if (!r.is_null() && r.int_or(0) != 1)
        rt::message_box(QStringLiteral("Menu Error"),
                        QStringLiteral("No 'Open' logic defined.  Add logic to the ue_open event in w_zudevirare_frame"));
}

// Calls the method directly instead of firing an event by name, so it needs the concrete frame
// class; with no such frame the click does nothing.
void cerrar_hoja(rt::MenuItem&)
{
    if (w_zudevirare_frame* frame = qz::acciones::marco())
        frame->ue_cerrar_hoja();
}

void imprimir_hoja(rt::MenuItem&)
{
    if (w_zudevirare_frame* frame = qz::acciones::marco())
        frame->ue_imprimir_hoja();
}

// Serves m_print_query, while imprimir_hoja() serves m_print. Both rows start hidden and disabled,
// and the sheet menu's overrides enable them.
void imprimir_pantalla(rt::MenuItem&)
{
    if (w_zudevirare_frame* frame = qz::acciones::marco())
        frame->ue_imprimir_pantalla();
}

void barras_de_botones(rt::MenuItem&)
{
    // The window receives the frame itself as its parameter; the cast to rt::Object* makes the
    // Value hold an object.
    rt::Window::open_with_parm(QStringLiteral("w_barras_de_botones"), rt::Value(static_cast<rt::Object*>(qz::gw_frame.get())));
}

// The filter's name as the program has always shown it, and the files it lists: its own
// patterns ("*qz2" without the dot), and ours, written the way the dialog reads them.
const QString k_filtro_de_importacion = QStringLiteral("Archivos Quarzelo Contador  (*.qzp;*.qz2) (*.qzp *qz2 *.qz2)");

// Lets the user pick a file, chooses the import window by suffix, runs it and then refreshes the
// statistics. Every early return comes before any window opens, so a cancelled dialog or an
// unknown format imports nothing.
void importar_empresa(rt::MenuItem&)
{
    const rt::FileDialog::Result archivo = rt::FileDialog::open(QStringLiteral("Nombre del archivo"), k_filtro_de_importacion);
    if (archivo.code != 1)
        return;
    // The file's own suffix says its format, whatever its folders are called.
    const QString sufijo = QFileInfo(archivo.path).suffix().toLower();
    // The suffix is what follows the last dot, in lower case: "datos.v2.QZ2" gives "qz2" and opens
    // the qz2 window.
    QString ventana;
    if (sufijo == u"qzp") {
        ventana = QStringLiteral("w_importar_empresa_qzp");
    } else if (sufijo == u"qz2") {
        ventana = QStringLiteral("w_importar_empresa_qz2");
    } else {
        // The filter lets through names that fail here: "copiaqz2" matches "*qz2" but has no dot,
        // so its suffix is empty.
        rt::message_box(QStringLiteral("Error"), QStringLiteral("No pude identificar el formato del archivo"));
        return;
    }
    // The response window gets the path as its parameter and has closed by the time the next call
    // runs. Its result is not read, so the statistics are refreshed however the import ended.
    rt::Window::open_response(ventana, archivo.path);
    // An import adds many rows at once: the index statistics are brought up to date.
    llamar(QStringLiteral("f_mejorar_rendimiento"), {qz::gs_version});
}

// These must equal, letter for letter, the names that m_zudevirare_frame passes to habilitar().
// They are set up during static initialisation, so menu_archivo() should not be called from
// another file's static initialiser, where they could still be empty.
const QString k_exportar_y_vaciar = QStringLiteral("of_habilitar_exportar_y_vaciar");
const QString k_administracion = QStringLiteral("of_habilitar_administracion");
const QString k_toda_la_base = QStringLiteral("of_habilitar_toda_la_base");

} // namespace

// Gives the rows that m_zudevirare_frame::definition() places first among its menus. The sheet and
// report menus patch them by name, so renaming m_file, m_close, m_print, m_print_query or m_exit
// here means changing those overrides too.
const rt::MenuTable& menu_archivo()
{
    // Each row stands after the parent it names, as m_backupexterno does before its two commands.
    // Designated initialisers must follow the order in which the row type declares its fields, so
    // a new field cannot be added just anywhere in a row. Rows with visible = false stay in the
    // table, where overrides can still find them.
    static const rt::MenuTable table = {
        {.name = "m_file", .text = "&Archivo "},
        {.name = "m_menúporselección", .parent = "m_file", .text = "Menú por selección\tShift+F1",
         .tag = "Empresa=S;SMPREFIJO=Archivo", .shortcut = 1136, .picture = "treeview1!", .toolbar_text = "Menú",
         .toolbar_order = 85,
         .clicked = [](rt::MenuItem&) { qz::acciones::postear_en_marco(QStringLiteral("ue_smenu_display")); }},
        {.name = "m_151012_1111", .parent = "m_file", .text = "-", .visible = false},
        {.name = "m_new", .parent = "m_file", .text = "Ingreso de documentos\tCtrl+D", .shortcut = 324,
         .help = "Abrir una pantalla de operación de documentos contables", .toolbar_text = "Documentos",
         .toolbar_visible = false, .visible = false, .enabled = false},
        {.name = "m_110630_1430", .parent = "m_file", .text = "-", .visible = false},
        {.name = "m_open", .parent = "m_file", .text = "&Abrir...", .help = "Abrir un documento ya existente en el sistema",
         .picture = "open!", .toolbar_text = "Abrir,Abrir documento", .toolbar_visible = false, .visible = false,
         .enabled = false, .clicked = abrir_documento},
        {.name = "m_close", .parent = "m_file", .text = "&Cerrar\tCtrl+F4", .shortcut = 371,
         .help = "Cerrar el documento actual", .visible = false, .enabled = false, .clicked = cerrar_hoja},
        {.name = "m_dash1", .parent = "m_file", .text = "-"},
        {.name = "m_print", .parent = "m_file", .text = "Imprimir", .shortcut = 256, .help = "Imprimir el documento actual",
         .picture = "print!", .toolbar_text = "Imprimir", .toolbar_space = 1, .toolbar_visible = false, .visible = false,
         .enabled = false, .clicked = imprimir_hoja},
        {.name = "m_print_query", .parent = "m_file", .text = "&Imprimir...\tCtrl+P", .shortcut = 336,
         .help = "Imprimir el documento actual", .picture = "print!", .toolbar_text = "Print", .toolbar_space = 1,
         .toolbar_visible = false, .visible = false, .enabled = false, .clicked = imprimir_pantalla},
        {.name = "m_printersetup", .parent = "m_file", .text = "Configuración de impresión", .tag = "SMPREFIJO=Archivo",
         .help = "Configuración de impresión", .clicked = [](rt::MenuItem&) {
             // Without a printer the dialog would offer only a file, which is not what the item says.
             if (rt::Desktop::printers().isEmpty())
                 rt::message_box(QStringLiteral("Configuración de impresión"), QStringLiteral("No hay impresoras instaladas."),
                                 rt::Icon::Exclamation);
             else
                 rt::PrinterSetup::show();
         }},
        {.name = "m_200503020000", .parent = "m_file", .text = "-"},
        {.name = "m_calculadoradelsistema", .parent = "m_file", .text = "Calculadora del sistema", .tag = "SMPREFIJO=Archivo",
         .picture = "calcfinanciera.png", .toolbar_text = "Calculadora", .toolbar_order = 80,
         .clicked = [](rt::MenuItem&) { llamar(QStringLiteral("f_calculadora_del_sistema")); }},
        {.name = "m_dash2", .parent = "m_file", .text = "-"},
        {.name = "m_toolbars", .parent = "m_file", .text = "&Barras de botones...", .tag = "SMVISIBLE=N",
         .help = "Barras de botones", .clicked = barras_de_botones},
        {.name = "m_110701_1616", .parent = "m_file", .text = "-"},
        {.name = "m_exportarlosdatosdeunaempresa", .parent = "m_file", .text = "Exportar los datos de una empresa",
         .tag = "SMPREFIJO=Archivo", .help = "Exportar los datos de la empresa que se seleccione para tal fin",
         .picture = "tousb1_16x16.png", .toolbar_text = "Exportar", .toolbar_order = 900, .rights = {k_exportar_y_vaciar},
         .clicked = qz::acciones::exporta_empresa(false, qz::acciones::k_tipo_csv)},
        {.name = "m_importarlosdatosdeunaempresa", .parent = "m_file", .text = "Importar los datos de una empresa",
         .tag = "SMPREFIJO=Archivo", .rights = {k_toda_la_base}, .clicked = importar_empresa},
        {.name = "m_eliminarunatotalmenteunaempresa", .parent = "m_file", .text = "Eliminar los datos de una empresa",
         .tag = "SMPREFIJO=Archivo", .rights = {"of_habilitar_eliminar_empresa"}, .clicked = abre("w_eliminar_empresa")},
        {.name = "m_121011071801", .parent = "m_file", .text = "-"},
        // The two items inside follow the submenu's right too, so the menu-by-selection list,
        // which shows them without their container, offers them only when it is allowed.
        {.name = "m_backupexterno", .parent = "m_file", .text = "Backup externo", .toolbar_visible = false,
         .rights = {k_administracion}},
        {.name = "m_sacarbackupexterno", .parent = "m_backupexterno", .text = "Sacar backup externo",
         .rights = {k_administracion}, .clicked = abre("w_backup_firebird")},
        {.name = "m_restaurarbackupexternocreararchivodebasededatos", .parent = "m_backupexterno",
         .text = "Restaurar backup externo (Crear archivo de base de datos)", .tag = "SMPREFIJO=Archivo",
         .rights = {k_administracion}, .clicked = abre("w_restore_firebird")},
        {.name = "m_1912252013", .parent = "m_file", .text = "-", .visible = false},
        {.name = "m_vaciadototaldelosdatos", .parent = "m_file", .text = "Vaciado de la base de datos",
         .tag = "SMPREFIJO=Archivo", .toolbar_visible = false, .rights = {k_exportar_y_vaciar, k_toda_la_base},
         .clicked = [](rt::MenuItem&) { llamar(QStringLiteral("f_vaciar_base_de_datos")); }},
        {.name = "m_dash3", .parent = "m_file", .text = "-"},
        {.name = "m_exit", .parent = "m_file", .text = "S&alir", .tag = "SMPREFIJO=Archivo", .help = "Salir del programa",
         .picture = "exit!", .toolbar_text = "Terminar,Terminar la aplicación", .toolbar_order = 1000, .toolbar_space = 1,
         .clicked = [](rt::MenuItem&) { qz::acciones::disparar_en_marco(QStringLiteral("ue_terminar")); }},
    };
    // Returned by reference to the one static table, because the frame's definition stores its
    // address; a temporary copy would leave that pointer dangling.
    return table;
}
