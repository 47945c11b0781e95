/*
 * Supplies the menus that the menu tests work on: rows in constant tables, three definitions made
 * from them, and registered classes that build them. marco() lists the tables, and hoja() and
 * reporte() take its result and add overrides, so a change to a table reaches all three menus.
 * Rows with an action use anota, which appends the item's name to the list behind chosen(), where
 * tests read what was run. The outlines, counts and shared orders expected by the tests depend on
 * these rows, so edit both together.
 */
#include "SampleMenus.h"

#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menu/ShortcutCode.h"

using rt::MenuRow;
using rt::MenuTable;
using rt::ShortcutCode;

namespace muestra {

// Returns a reference to the one list of the process, created on first use, so the rows write to
// it and a test can clear it. It is not emptied between tests.
QStringList& chosen()
{
    static QStringList list;
    return list;
}

namespace {

// Records the item's name and not its caption, so results do not depend on overridden texts.
void anota(rt::MenuItem& item) { chosen().append(item.name()); }

// Designated initializers must follow the order in which MenuRow declares its fields, and fields
// left out keep their defaults. The container row comes first because the rows after it name it as
// parent. m_close and m_print_query start hidden and disabled so that hoja() can enable them and
// leave them hidden.
const MenuTable archivo = {
    {.name = "m_file", .text = "&Archivo "},
    {.name = "m_new", .parent = "m_file", .text = "&Nuevo", .visible = false, .enabled = false, .clicked = anota},
    {.name = "m_close", .parent = "m_file", .text = "&Cerrar\tCtrl+F4", .shortcut = ShortcutCode::Ctrl + 115,
     .visible = false, .enabled = false, .clicked = anota},
    {.name = "m_print_query", .parent = "m_file", .text = "&Imprimir...\tCtrl+P", .shortcut = 336,
     .help = "Imprimir el documento actual", .picture = "print!", .toolbar_text = "Print", .toolbar_space = 1,
     .toolbar_visible = false, .visible = false, .enabled = false, .clicked = anota},
    {.name = "m_dash1", .parent = "m_file", .text = "-"},
    {.name = "m_calculadoradelsistema", .parent = "m_file", .text = "Calculadora del sistema",
     .tag = "SMPREFIJO=Archivo", .picture = "C:\\fuentes\\graficas\\png\\calcfinanciera.png",
     .toolbar_text = "Calculadora", .toolbar_order = 80, .clicked = anota},
    {.name = "m_151012_1111", .parent = "m_file", .text = "-", .visible = false},
    {.name = "m_exit", .parent = "m_file", .text = "S&alir", .tag = "SMPREFIJO=Archivo", .help = "Salir del programa",
     .picture = "exit!", .toolbar_text = "Terminar,Terminar la aplicación", .toolbar_order = 1000, .toolbar_space = 1,
     .clicked = anota},
};

// The "Empresa=S" part of a tag ties an item to an open company. m_cambiardeempresa lacks it, so
// the company walk leaves that item alone, while the two after it follow the company state.
const MenuTable operacion = {
    {.name = "m_operación", .text = "Operac&ión"},
    {.name = "m_cambiardeempresa", .parent = "m_operación", .text = "Cambiar empresa\tCtrl+E", .tag = "SMPREFIJO=Operación",
     .shortcut = ShortcutCode::Ctrl + 'E', .picture = "change1_16x16.png", .toolbar_text = "Empresa", .toolbar_order = 60,
     .toolbar_space = 1, .clicked = anota},
    {.name = "m_ingresodedocumentos", .parent = "m_operación", .text = "Ingreso de documentos\tCtrl+D",
     .tag = "Empresa=S;SMPREFIJO=Operación", .shortcut = 324, .picture = "thunder16x16.png", .toolbar_text = "Operar",
     .toolbar_order = 1, .clicked = anota},
    {.name = "m_formularios", .parent = "m_operación", .text = "Formularios", .tag = "Empresa=S;SMPREFIJO=Operación",
     .picture = "arrangetables!", .toolbar_text = "Formularios", .toolbar_order = 8, .rights = {"of_habilitar_formularios"},
     .clicked = anota},
};

// m_cierreanual starts disabled, so a company walk that enables it makes a visible change.
const MenuTable cierres = {
    {.name = "m_cierres", .text = "&Cierres"},
    {.name = "m_cierreanual", .parent = "m_cierres", .text = "Cierre anual. Generación de asiento contable de cierre",
     .tag = "Empresa=S;SMPREFIJO=Procesos", .enabled = false, .clicked = anota},
};

// Container and item both carry the company key, which lets a test start the walk at m_gráficas
// and see that only the item below changes. The item's tag has lower case and empty parts on
// purpose, to exercise the parsing.
const MenuTable graficas = {
    {.name = "m_gráficas", .text = "Gráficas", .tag = "Empresa=S"},
    {.name = "m_gráficadesaldos", .parent = "m_gráficas", .text = "Gráfica de saldos", .tag = "empresa=s;;SMPREFIJO=Gráficas;",
     .clicked = anota},
};

// The deepest table: m_estadísticadedocumentos lies three containers down, under m_empresaactual,
// m_monitoreodeladministrador and m_resultados. m_resultados and m_ventas have no company key, so
// a walk has to pass through them to reach the keyed items inside. One row here names
// of_habilitar_administracion, hence the count of 1 when that right is applied.
const MenuTable reportes = {
    {.name = "m_resultados", .text = "Repor&tes", .help = "Reportes", .picture = "report!", .toolbar_order = 800,
     .cascading = true},
    {.name = "m_guíarápida", .parent = "m_resultados", .text = "Guía rápida de Quarzelo Contador", .tag = "SMPREFIJO=Reportes",
     .picture = "uncomment!", .pressed_picture = "Uncomment!", .toolbar_text = "Guía", .toolbar_order = 999, .clicked = anota},
    {.name = "m_iva", .parent = "m_resultados", .text = "IVA", .tag = "Empresa=S;SMPREFIJO=Reportes"},
    {.name = "m_ivacomprasversionampliada", .parent = "m_iva", .text = "IVA compras\tAlt+C",
     .tag = "Empresa=S;SMPREFIJO=Reportes", .shortcut = ShortcutCode::Alt + 'C', .picture = "datawindow!",
     .toolbar_text = "IVA Compras", .clicked = anota},
    {.name = "m_ivaventasversionampliada", .parent = "m_iva", .text = "IVA ventas\tAlt+V",
     .tag = "EMPRESA=S;SMPREFIJO=Reportes", .shortcut = ShortcutCode::Alt + 'V', .picture = "DataWindow5!",
     .toolbar_text = "IVA Ventas", .clicked = anota},
    {.name = "m_ventas", .parent = "m_resultados", .text = "Cuentas por cobrar"},
    {.name = "m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc", .parent = "m_ventas",
     .text = "Estado de cuenta de cliente. Matriz de aplicación por tipo de documento",
     .tag = "Empresa=S;SMPREFIJO=Reportes", .enabled = false, .clicked = anota},
    {.name = "m_monitoreodeladministrador", .parent = "m_resultados", .text = "Monitoreo del administrador",
     .tag = "Empresa=S;SMPREFIJO=Reportes", .rights = {"of_habilitar_administracion"}},
    {.name = "m_empresaactual", .parent = "m_monitoreodeladministrador", .text = "Listados y estadísticas de Empresa actual",
     .tag = "Empresa=S;SMPREFIJO=Reportes"},
    {.name = "m_estadísticadedocumentos", .parent = "m_empresaactual", .text = "Estadística de documentos",
     .tag = "Empresa=S;SMPREFIJO=Reportes", .shortcut = ShortcutCode::Ctrl + ShortcutCode::Shift + 'E', .clicked = anota},
};

// The three links all have order 990, but m_compras is hidden and has no toolbar button, so the
// clash is between the first two. m_sql stores a modifier without a key, and the tests expect no
// problem to be reported for it.
const MenuTable ayuda = {
    {.name = "m_help", .text = "Ay&uda"},
    {.name = "m_helpindex", .parent = "m_help", .text = "&Indice de la ayuda\tF1", .tag = "SMPREFIJO=Ayuda", .shortcut = 112,
     .help = "Mostrar el índice de la ayuda", .picture = "help16x16.png", .toolbar_text = "Ayuda", .toolbar_order = 995,
     .clicked = anota},
    {.name = "m_enlacesrecomendados", .parent = "m_help", .text = "Enlaces recomendados", .toolbar_order = 999,
     .cascading = true, .palette_columns = 2},
    {.name = "m_portalsat", .parent = "m_enlacesrecomendados", .text = "Portal SAT", .picture = "satagenciavirtual.png",
     .pressed_picture = "satagenciavirtual.png", .toolbar_text = "AV", .toolbar_order = 990, .clicked = anota},
    {.name = "m_declaraguate", .parent = "m_enlacesrecomendados", .text = "DeclaraGuate", .picture = "declaraguate.png",
     .toolbar_text = "Declara", .toolbar_order = 990, .clicked = anota},
    {.name = "m_compras", .parent = "m_enlacesrecomendados", .text = "Compras", .picture = "carrito2.png",
     .toolbar_order = 990, .toolbar_visible = false, .visible = false, .clicked = anota},
    {.name = "m_sql", .parent = "m_help", .text = "Comandos SQL", .tag = "SMPREFIJO=Soporte", .shortcut = ShortcutCode::Alt,
     .rights = {"of_habilitar_sql"}, .clicked = anota},
};

// A menu that builds itself on construction, so a registered factory can return it ready for use.
// The definition is needed only during the constructor, and the messages of build() stay in
// `problems`.
class SampleMenu : public rt::Menu {
public:
    SampleMenu(const QString& class_name, const rt::MenuDefinition& definition) : rt::Menu(class_name)
    {
        problems = build(definition);
    }
    QStringList problems;
};

} // namespace

// Holds pointers to the tables, not copies; they are constants of this file and live as long as
// the program, so the result can be copied and changed freely. The order of the list is the order
// of the top-level items.
rt::MenuDefinition marco()
{
    return {.root_text = {}, .tables = {&archivo, &operacion, &cierres, &graficas, &reportes, &ayuda}, .overrides = {}};
}

rt::MenuDefinition hoja()
{
    rt::MenuDefinition d = marco();
    // Replaces the list, which is empty in marco(), and affects this copy alone.
    d.overrides = {
        {.name = "m_file", .text = "&Archivo"},
        {.name = "m_close", .enabled = true},
        {.name = "m_print_query", .enabled = true},
        {.name = "m_exit", .enabled = false},
    };
    return d;
}

// Based on marco() directly, so m_close and m_print_query stay disabled here, unlike in hoja().
// The first override names no item and sets the text of the menu itself.
rt::MenuDefinition reporte()
{
    rt::MenuDefinition d = marco();
    d.overrides = {
        {.name = {}, .text = "m_muestra_reporte"},
        {.name = "m_file", .text = "&Archivo"},
        {.name = "m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc", .enabled = true},
    };
    return d;
}

// Call this before Menu::create with one of these names. Several tests do so, which means one run
// can register the same names more than once. Each factory call makes a new definition and a new
// tree, so changing one menu leaves the others as they were. The class name is written twice per
// entry, as the key and for the constructor, and the two must agree.
void register_classes()
{
    auto& classes = rt::ClassRegistry::instance();
    classes.register_class("m_muestra_marco", [] { return std::make_unique<SampleMenu>("m_muestra_marco", marco()); });
    classes.register_class("m_muestra_hoja", [] { return std::make_unique<SampleMenu>("m_muestra_hoja", hoja()); });
    classes.register_class("m_muestra_reporte",
                           [] { return std::make_unique<SampleMenu>("m_muestra_reporte", reporte()); });
}

} // namespace muestra
