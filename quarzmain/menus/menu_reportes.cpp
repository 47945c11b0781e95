/*
 * Builds the table of the Reports menu by joining two lists: the rows written here, then those of
 * menu_reportes_libros_a_monitoreo(). Rows form a tree through text alone: a row's .parent repeats
 * the .name of its head, so a rename has to be made on both sides. m_resultados is the root and
 * the parent of the other rows here, and one of those, m_monitoreodeladministrador, is in turn the
 * head of a row in the appended table. The joined table is made at the first call, and later calls
 * return the same one.
 */
#include "menus/menu_reportes.h"

#include "menus/acciones_de_menu.h"
#include "menus/menu_reportes_libros_a_monitoreo.h"

namespace {

// Hands over a new table by value, which menu_reportes() can extend without touching shared data.
// Of these rows only the notes book sets a clicked action; the others are heads, separators or
// entries that get none here.
rt::MenuTable filas_propias()
{
    return {
        {.name = "m_resultados", .text = "Repor&tes", .help = "Reportes", .picture = "report!", .toolbar_order = 800,
         .cascading = true},
        {.name = "m_guíarápidadequarzelocontador", .parent = "m_resultados", .text = "Guía rápida de Quarzelo Contador"},
        {.name = "m_1109262157", .parent = "m_resultados", .text = "-"},
        {.name = "m_listado_carta_de_cuenta", .parent = "m_resultados", .text = "Catálogos de cuentas"},
        {.name = "m_listadodedocumentos", .parent = "m_resultados", .text = "Listados de documentos"},
        {.name = "m_200410141229", .parent = "m_resultados", .text = "-"},
        {.name = "m_movimientosdecuenta", .parent = "m_resultados", .text = "Movimientos de cuenta"},
        {.name = "m_balancesdesaldos", .parent = "m_resultados", .text = "Balances de saldos"},
        {.name = "m_200410141230", .parent = "m_resultados", .text = "-"},
        {.name = "m_estadosderesultados", .parent = "m_resultados", .text = "Estados de Resultados"},
        {.name = "m_balancesgenerales", .parent = "m_resultados", .text = "Balances Generales"},
        {.name = "m_edoyap", .parent = "m_resultados", .text = "Flujo de Efectivo"},
        {.name = "m_estadodecambiosenelpatrimonioneto", .parent = "m_resultados",
         .text = "Estado de Cambios en el Patrimonio Neto\tAlt+P"},
        {.name = "m_200410141230aab", .parent = "m_resultados", .text = "-"},
        {.name = "m_librodediario", .parent = "m_resultados", .text = "Libro Diario"},
        {.name = "m_libromayorgeneral", .parent = "m_resultados", .text = "Libro Mayor"},
        {.name = "m_inventarios", .parent = "m_resultados", .text = "Libro de Inventario"},
        {.name = "m_librodenotas", .parent = "m_resultados", .text = "Libro de Notas a los Estados Financieros",
         .tag = "Empresa=S;SMPREFIJO=Reportes", .clicked = qz::acciones::abre_hoja("wr_libro_de_notas_a_los_ef")},
        {.name = "m_librodeformularios", .parent = "m_resultados", .text = "Libro de Formularios", .tag = "Empresa=S"},
        {.name = "m_librosdepequeñocontribuyente", .parent = "m_resultados", .text = "Libro de Pequeño Contribuyente",
         .tag = "Empresa=S"},
        {.name = "m_conciliacióncuadrática", .parent = "m_resultados", .text = "Conciliación cuadrática"},
        {.name = "m_200410171229", .parent = "m_resultados", .text = "-"},
        {.name = "m_iva", .parent = "m_resultados", .text = "IVA", .tag = "Empresa=S"},
        {.name = "m_120812_1728", .parent = "m_resultados", .text = "-"},
        {.name = "m_bancos", .parent = "m_resultados", .text = "Bancos", .tag = "Empresa=S"},
        {.name = "m_cuentasporpagaryporcobrar", .parent = "m_resultados", .text = "Cuentas por pagar", .tag = "Empresa=S"},
        {.name = "m_ventas", .parent = "m_resultados", .text = "Cuentas por cobrar", .tag = "Empresa=S"},
        {.name = "m_reportes_af", .parent = "m_resultados", .text = "Activos fijos", .tag = "Empresa=S"},
        {.name = "m_2403252147", .parent = "m_resultados", .text = "-"},
        // The rights switch this head alone: the items inside keep their own state.
        {.name = "m_monitoreodeladministrador", .parent = "m_resultados", .text = "Monitoreo del administrador",
         .rights = {"of_habilitar_administracion"}},
    };
}

} // namespace

const rt::MenuTable& menu_reportes()
{
    // One table: the entries come first so each submenu's rows, wherever they stand below,
    // keep their own order under their head.
    static const rt::MenuTable table = [] {
        rt::MenuTable t = filas_propias();
        // The other table is only read: its rows are copied below, so it stays as it was for later
        // calls to its function.
        const rt::MenuTable& resto = menu_reportes_libros_a_monitoreo();
        // Appending at the end puts m_monitoreodeladministrador ahead of m_empresaactual, the row
        // that names it as parent.
        t.insert(t.end(), resto.begin(), resto.end());
        return t;
    }();
    // The static lives until the program ends, so a caller may keep the reference.
    return table;
}
