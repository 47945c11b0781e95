/*
 * Supplies the rows of the automated corrections submenu, without the head they hang from. All but
 * one of the corrections go through a single registered function, f_correccion_automatizada, which
 * receives a key telling it which one to run; the inherited account problems open a window
 * instead. The rows refer to their head only by name, so the table is of use only once joined to
 * one that holds it.
 */
#include "menus/menu_correcciones.h"

#include "core/FunctionRegistry.h"
#include "menus/acciones_de_menu.h"

using qz::acciones::abre;

namespace {

// Must match the name of the head row exactly, since this string is the only link between them.
// Like the two tags below, it has to be constructed before menu_correcciones is first called, and
// so before menu_ayuda, which calls it.
const QString k_padre = QStringLiteral("m_correccionesautomatizadas");
const QString k_soporte = QStringLiteral("SMPREFIJO=Soporte;SMVISIBLE=N");
// For corrections that work on the open company.
const QString k_empresa = QStringLiteral("Empresa=S;SMVISIBLE=N");

// Each correction asks, runs and reports on its own; the menu only names it.
rt::MenuAction corrige(const QString& correccion)
{
    // The key is copied into the closure, because the QString made from the literal in the row is
    // gone once the table is built.
    return [correccion](rt::MenuItem&) {
        rt::FunctionRegistry::instance().call(QStringLiteral("f_correccion_automatizada"), {correccion});
    };
}

} // namespace

const rt::MenuTable& menu_correcciones()
{
    // The period order has two rows: the one for the current company takes k_empresa, while the
    // one for all companies has only SMVISIBLE=N and so does not ask for an open company.
    static const rt::MenuTable table = {
        {.name = "m_correccióndeproblemasdecuentas", .parent = k_padre,
         .text = "Corrección de problemas de cuentas heredados de Quarzelo Contador 1", .tag = k_soporte,
         .clicked = abre("w_problemas_de_cuentas_heredados")},
        {.name = "m_correccióndelivadepequeñoscontribuyentes", .parent = k_padre,
         .text = "Corrección del IVA e ISR de pequeños contribuyentes (Puesta a cero)", .tag = k_soporte,
         .clicked = corrige("iva_de_pequenos")},
        {.name = "m_1602100931", .parent = k_padre, .text = "-"},
        {.name = "m_correccióndevaloresnullenlacantidaddedetallescontables", .parent = k_padre,
         .text = "Corrección de valores NULL en la cantidad de detalles contables", .tag = k_empresa,
         .clicked = corrige("cantidades_null")},
        {.name = "m_correccióndelordendeperiodos", .parent = k_padre,
         .text = "Corrección del orden de periodos solo de la empresa actual", .tag = k_empresa,
         .clicked = corrige("orden_de_periodos")},
        {.name = "m_correccióndelordendeperiodosdetodaslasempresas", .parent = k_padre,
         .text = "Corrección del orden de periodos de TODAS las empresas", .tag = "SMVISIBLE=N",
         .clicked = corrige("orden_de_periodos_de_todas")},
        {.name = "m_1711291052", .parent = k_padre, .text = "-"},
        {.name = "m_correccióndevaloresdeaplicacionesnull", .parent = k_padre, .text = "Corrección de valores de aplicaciones NULL",
         .clicked = corrige("aplicaciones_null")},
        {.name = "m_2107162056", .parent = k_padre, .text = "-"},
        {.name = "m_correcciónautomáticadetiposdedocumentosconsucursalesdeotraempresa", .parent = k_padre,
         .text = "Corrección automática de Tipos de Documentos con sucursales de otra empresa",
         .clicked = corrige("sucursales_de_tipos")},
        {.name = "m_correcciónautomáticadedocumentoscontablesconsucursalesdeotraempresa", .parent = k_padre,
         .text = "Corrección automática de Documentos Contables con sucursales de otra empresa",
         .clicked = corrige("sucursales_de_documentos")},
        {.name = "m_2110232028", .parent = k_padre, .text = "-"},
        {.name = "m_correcciónautomáticadeproblemadelnuevoaño", .parent = k_padre,
         .text = "Corrección automática de problema del nuevo año", .clicked = corrige("nuevo_ano")},
        {.name = "m_2", .parent = k_padre, .text = "Corrección automática de NITs con CR (Carriage Return)",
         .clicked = corrige("nits_con_cr")},
    };
    return table;
}
