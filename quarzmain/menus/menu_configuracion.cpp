/*
 * Builds the Configuration menu, whose rows open the windows that maintain catalogues, users and
 * rights. Most rows open their window directly through abre. Currencies and the
 * quadratic-reconciliation accounts check for an open company at the click, and customers and
 * suppliers first clears the parameter shared through the Application object. Rights are attached
 * to the rows as names, many of them through one shared constant.
 */
#include "menus/menu_configuracion.h"

#include "core/Application.h"
#include "menus/acciones_de_menu.h"
#include "win/Window.h"

using qz::acciones::abre;

namespace {

// Shared by the rows that demand this right, some of which add a second one, so its spelling is
// kept in one place. Being a namespace-scope object, it must be constructed before
// menu_configuracion is first called: a call from another file's static initializer could come too
// early.
const QString k_configuracion = QStringLiteral("of_habilitar_configuracion");

// Currencies and the quadratic-reconciliation accounts are kept for the open company: without
// one their windows would write rows that belong to none.
rt::MenuAction abre_con_empresa(const QString& clase, const QString& mensaje)
{
    // Both strings are captured by value. The rows pass literals, which become temporary QString
    // objects that die when this function returns, while the closure lives on in the static table;
    // capturing by reference would leave it dangling.
    return qz::acciones::que_abre({clase}, [clase, mensaje](rt::MenuItem&) {
        // The test runs at each click and not when the table is built, so a company opened later
        // is taken into account. Without one, the window is not opened.
        if (qz::acciones::hay_empresa(mensaje))
            rt::Window::open(clase);
    });
}

} // namespace

const rt::MenuTable& menu_configuracion()
{
    // The shortcut of customers and suppliers adds 1024 for Shift to the code of F3: 1024 + 114 =
    // 1138. The rows guarded by abre_con_empresa carry no Empresa=S in their tag; for them the
    // check at the click keeps the rule.
    static const rt::MenuTable table = {
        {.name = "m_definición", .text = "Configuración"},
        {.name = "m_clientesyproveedores", .parent = "m_definición", .text = "Clientes y proveedores\tShift+F3",
         .tag = "Empresa=S;SMPREFIJO=Configuración", .shortcut = 1138, .help = "Clientes y proveedores",
         .picture = "cliente1_16x16.png", .toolbar_text = "Proveedores", .toolbar_order = 8,
         .clicked = qz::acciones::que_abre({QStringLiteral("w_clientes_y_proveedores")}, [](rt::MenuItem&) {
             // The window always starts from an empty parameter, whatever an earlier item left.
             rt::Application::instance().message().string_parm = QString();
             // Has to come after the clearing above: the parameter sits in the single Application
             // object, so a window opened first could still find the old value.
             rt::Window::open(QStringLiteral("w_clientes_y_proveedores"));
         })},
        {.name = "m_monedas", .parent = "m_definición", .text = "Monedas", .tag = "SMPREFIJO=Configuración",
         .help = "Creación y modificación de monedas", .rights = {k_configuracion},
         .clicked = abre_con_empresa("w_monedas", "Seleccione primero una empresa: las monedas son de cada empresa.")},
        {.name = "m_2306170958", .parent = "m_definición", .text = "-"},
        {.name = "m_cuentascontablesdeadministracióntributaria", .parent = "m_definición",
         .text = "Cuentas del Plan Único (PUC) de la SAT", .rights = {k_configuracion}, .clicked = abre("w_cuentas_puc")},
        {.name = "m_cuentasparaconciliacióncuadrática", .parent = "m_definición",
         .text = "Cuentas para conciliación cuadrática",
         .clicked = abre_con_empresa("w_cuentas_cuadraticas",
                                     "Seleccione primero una empresa: las cuentas para conciliación cuadrática se "
                                     "trabajan con una empresa abierta.")},
        {.name = "m_1606271505", .parent = "m_definición", .text = "-"},
        {.name = "m_crearyredefinirempresas", .parent = "m_definición", .text = "Empresas", .tag = "SMPREFIJO=Configuración",
         .help = "Creación y modificación de empresas", .rights = {k_configuracion, "of_habilitar_empresas"},
         .clicked = abre("w_empresas")},
        {.name = "m_sucursalesenfuturasversiones", .parent = "m_definición", .text = "Sucursales",
         .tag = "Empresa=S;SMPREFIJO=Configuración", .rights = {k_configuracion}, .clicked = abre("w_sucursales")},
        {.name = "m_nomenclatura", .parent = "m_definición", .text = "Cuentas contables",
         .tag = "Empresa=S;SMPREFIJO=Configuración", .rights = {"of_habilitar_administracion", k_configuracion},
         .clicked = abre("w_cuentas_contables")},
        {.name = "m_cuentasbancarias", .parent = "m_definición", .text = "Cuentas bancarias",
         .tag = "Empresa=S;SMPREFIJO=Configuración", .rights = {k_configuracion}, .clicked = abre("w_cuentas_bancarias")},
        {.name = "m_documentosquemanejalaempresa", .parent = "m_definición", .text = "Tipos de documentos",
         .tag = "Empresa=S;SMPREFIJO=Configuración", .rights = {k_configuracion}, .clicked = abre("w_tipos_de_documento")},
        {.name = "m_períodoscontables", .parent = "m_definición", .text = "Períodos contables anuales y mensuales ",
         .tag = "Empresa=S;SMPREFIJO=Configuración", .rights = {k_configuracion}, .clicked = abre("w_periodos_fiscales")},
        {.name = "m_202204011312", .parent = "m_definición", .text = "-"},
        {.name = "m_departamentosparaactivosfijos", .parent = "m_definición", .text = "Grupos de activos fijos",
         .clicked = abre("w_grupos_de_activos_fijos")},
        {.name = "m_configuracion_af", .parent = "m_definición", .text = "Activos fijos", .clicked = abre("w_activos_fijos")},
        {.name = "m_2306171012", .parent = "m_definición", .text = "-"},
        {.name = "m_usuarios", .parent = "m_definición", .text = "Usuarios", .tag = "SMPREFIJO=Configuración",
         .rights = {"of_habilitar_usuarios"}, .clicked = abre("w_usuarios")},
        {.name = "m_asignacióndederechos", .parent = "m_definición", .text = "Asignación de derechos",
         .tag = "SMPREFIJO=Configuración", .rights = {"of_habilitar_derechos"}, .clicked = abre("w_asignacion_de_derechos")},
    };
    return table;
}
