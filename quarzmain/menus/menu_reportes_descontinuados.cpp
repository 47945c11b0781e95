/*
 * Describes the submenu of discontinued reports as one static table whose rows pair a label with
 * the action that opens a report class. Three small helpers build the actions that repeat: one
 * adds a warning for companies with several branches, and two fix the payables or receivables side
 * of a report that serves both. The remaining rows call the shared action builders directly. The
 * top head, m_reportesdescontinuados, is named as parent but is not a row here, so this table has
 * to be joined to one that holds it.
 */
#include "menus/menu_reportes_descontinuados.h"

#include "menus/acciones_de_menu.h"

using namespace qz::acciones;

namespace {

// Shared by the rows that need an open company and the Reports prefix; a change here reaches all
// of them at once. It is an object with its own start-up, and the table copies it, so the table
// should first be asked for once the program's statics are ready, not from another file's static
// initialiser.
const QString k_reportes = QStringLiteral("Empresa=S;SMPREFIJO=Reportes");

// The whole-company small-taxpayer books warn a company of two branches or more that the
// per-branch book is the one to use, and open all the same.
rt::MenuAction avisa_si_hay_sucursales(const QString& clase)
{
    // Each case lists the class to open first; only the last adds a title and a text for the
    // warning. A company with one branch therefore gets the book with no message, while one with
    // three gets the same book and the "Alerta" box. An unknown count is treated like none. All
    // four cases must name the class, or that kind of company would be left without its report.
    return por_sucursales({.sin_dato = {clase},
                           .ninguna = {clase},
                           .una = {clase},
                           .varias = {clase, QStringLiteral("Alerta"),
                                      QStringLiteral("Esta empresa tiene más de una sucursal.  Debería usar el reporte "
                                                     "segmentado por sucursal")}});
}

// Binds the supplier side, "P", to a class that also serves customers. For example,
// wr_edc_cxx_todos is used by two rows, and only this letter tells the suppliers' statements from
// the customers'. A class made for one side alone, such as wr_saldos_a_proveedores, goes through
// abre_hoja instead.
rt::MenuAction cxp(const QString& clase) { return abre_hoja_del_lado(QStringLiteral("P"), clase); }
// The customer counterpart of cxp(): the same classes with "C". Swapping the two helpers on a row
// would still compile and would hand the report the other side's letter.
rt::MenuAction cxc(const QString& clase) { return abre_hoja_del_lado(QStringLiteral("C"), clase); }

} // namespace

// Every submenu head stands above the rows that name it, and a row finds its head by text only.
// Renaming m_ivacomprasversiónantigua3, for instance, means changing the .parent of its two rows
// as well. The separators carry unique names too, so a new one needs a name not yet used in the
// table.
const rt::MenuTable& menu_reportes_descontinuados()
{
    // The action builders run once, while this table is filled at the first call, and each row
    // keeps the action it was given. That is why a choice by number of branches is passed in as
    // four ready cases: the company may change after the table is built, so nothing about it can
    // be settled here. The tag is set row by row and is not inherited from k_reportes by default;
    // a new row that needs an open company must state it.
    static const rt::MenuTable table = {
        {.name = "m_reportesdescontinuadosdeiva", .parent = "m_reportesdescontinuados", .text = "Reportes descontinuados de IVA"},
        {.name = "m_librodecompras", .parent = "m_reportesdescontinuadosdeiva", .text = "IVA compras versión 1 (Descontinuada)",
         .tag = k_reportes, .help = "IVA Compras", .clicked = abre_hoja("wr_iva_credito")},
        {.name = "m_ivacomprasversión2", .parent = "m_reportesdescontinuadosdeiva", .text = "IVA compras versión 2 (Descontinuada)",
         .tag = k_reportes, .clicked = abre_hoja("wr_iva_credito_v2")},
        {.name = "m_ivacomprasversiónantigua3", .parent = "m_reportesdescontinuadosdeiva",
         .text = "IVA compras versión 3 (Descontinuada)"},
        {.name = "m_ivacomprasversión3todalaempresadescontinuada", .parent = "m_ivacomprasversiónantigua3",
         .text = "IVA compras versión 3. Toda la empresa (Descontinuada)", .tag = k_reportes,
         .clicked = abre_hoja("wr_iva_credito_v3")},
        // The per-branch book from one branch on (an unknown count opens the whole company's).
        {.name = "m_ivacomprasversión3sucursaldescontinuada", .parent = "m_ivacomprasversiónantigua3",
         .text = "IVA compras versión 3. Sucursal (Descontinuada)", .tag = k_reportes,
         .clicked = por_sucursales({.sin_dato = {QStringLiteral("wr_iva_credito_v3")},
                                    .ninguna = {QStringLiteral("wr_iva_credito_v3")},
                                    .una = {QStringLiteral("wr_iva_credito_v3_sucursal")},
                                    .varias = {QStringLiteral("wr_iva_credito_v3_sucursal")}})},
        {.name = "m_161228_1759", .parent = "m_reportesdescontinuadosdeiva", .text = "-"},
        {.name = "m_librodeventas", .parent = "m_reportesdescontinuadosdeiva", .text = "IVA ventas versión 1 (Descontinuada)",
         .tag = k_reportes, .help = "IVA Ventas", .toolbar_visible = false, .clicked = abre_hoja("wr_iva_debito")},
        {.name = "m_20120812_1908", .parent = "m_reportesdescontinuadosdeiva", .text = "-"},
        {.name = "m_ivapequeñocontribuyenteversión1", .parent = "m_reportesdescontinuadosdeiva",
         .text = "IVA 'Pequeño Contribuyente' versión 1", .tag = k_reportes,
         .clicked = avisa_si_hay_sucursales(QStringLiteral("wr_iva_pequeno_contribuyente_v1"))},
        {.name = "m_ivapequeñocontribuyenteversión1porsucursal", .parent = "m_reportesdescontinuadosdeiva",
         .text = "IVA 'Pequeño Contribuyente' versión 1 por sucursal", .tag = k_reportes,
         .clicked = abre_hoja("wr_iva_pequeno_contribuyente_suc_v1")},
        {.name = "m_librodecomprasyventaspequeñocontribuyente", .parent = "m_reportesdescontinuadosdeiva",
         .text = "IVA 'Pequeño Contribuyente' versión 2", .tag = k_reportes,
         .clicked = avisa_si_hay_sucursales(QStringLiteral("wr_iva_pequeno_contribuyente_v2"))},
        // Created disabled; the company-state walk of the frame's menu enables it.
        {.name = "m_ivapequeñocontribuyenteporsucursal", .parent = "m_reportesdescontinuadosdeiva",
         .text = "IVA 'Pequeño Contribuyente' versión 2 por sucursal", .tag = k_reportes, .enabled = false,
         .clicked = abre_hoja("wr_iva_pequeno_contribuyente_suc_v1")},

        {.name = "m_librodeformulariosv1", .parent = "m_reportesdescontinuados", .text = "Libro de formularios v1",
         .clicked = abre_hoja("wr_libro_de_formularios")},
        {.name = "m_estadodecuentadeunproveedormonedanacionalversionhasta180516", .parent = "m_reportesdescontinuados",
         .text = "Estado de cuenta de un proveedor. Moneda nacional. Versión 170201", .clicked = cxp("wr_edc_cxx_v2_2columnas")},
        {.name = "m_estadodecuentadeunclientemonedanacionalversionhasta180516", .parent = "m_reportesdescontinuados",
         .text = "Estado de cuenta de un cliente. Moneda nacional. Versión 170201", .clicked = cxc("wr_edc_cxx_v2_2columnas")},
        {.name = "m_estadosdecuentatodoslosclientesmonedanacional", .parent = "m_reportesdescontinuados",
         .text = "Estados de cuenta todos los clientes. Moneda nacional", .tag = k_reportes, .clicked = cxc("wr_edc_cxx_todos")},
        {.name = "m_estadosdecuentadetodoslosproveedoresmonedanacional", .parent = "m_reportesdescontinuados",
         .text = "Estados de cuenta de todos los proveedores. Moneda nacional", .tag = k_reportes,
         .clicked = cxp("wr_edc_cxx_todos")},
        {.name = "m_pequeñocontribuyenteversión3", .parent = "m_reportesdescontinuados", .text = "Pequeño Contribuyente v3",
         .clicked = avisa_si_hay_sucursales(QStringLiteral("wr_iva_pequeno_contribuyente_v3"))},
        {.name = "m_pequeñocontribuyenteporsucursalv3", .parent = "m_reportesdescontinuados",
         .text = "Pequeño Contribuyente por sucursal v3", .clicked = abre_hoja("wr_iva_pequeno_contribuyente_suc_v3")},
        {.name = "m_matrizdeoperacionescargosyabonosproveedorvrsperiodo", .parent = "m_reportesdescontinuados",
         .text = "Matriz de operaciones. Cargos y abonos. Proveedor vrs periodo", .clicked = cxp("wrc_provclie_vrs_meses_carabon")},
        {.name = "m_matrizdeoperacionesclientevrsperiodo", .parent = "m_reportesdescontinuados",
         .text = "Matriz de operaciones. Cargos y abonos. Cliente vrs periodo", .clicked = cxc("wrc_provclie_vrs_meses_carabon")},

        {.name = "m_reportesdecxpversión1", .parent = "m_reportesdescontinuados", .text = "Reportes  de CxP versión 1"},
        {.name = "m_estadodecuentadeunproveedor", .parent = "m_reportesdecxpversión1",
         .text = "Estado de cuenta de un proveedor. Versión 1", .tag = k_reportes,
         .clicked = abre_hoja("wr_estado_de_cuenta_de_proveedor")},
        {.name = "m_saldosdecxp", .parent = "m_reportesdecxpversión1", .text = "Saldos de CxP. Versión 1", .tag = k_reportes,
         .clicked = abre_hoja("wr_saldos_a_proveedores")},
        {.name = "m_1707251126", .parent = "m_reportesdecxpversión1", .text = "-"},
        {.name = "m_estadodecuentadeproveedoraunacolumna", .parent = "m_reportesdecxpversión1",
         .text = "Estado de cuenta de proveedor a una columna", .tag = k_reportes,
         .clicked = cxp("wr_estadodecuenta_cxx_v2_solo_doctos")},
        {.name = "m_reportescxcversión1", .parent = "m_reportesdescontinuados", .text = "Reportes CxC versión 1"},
        {.name = "m_estadodecuentadeuncliente", .parent = "m_reportescxcversión1", .text = "Estado de cuenta de un cliente. Versión 1",
         .tag = k_reportes, .clicked = abre_hoja("wr_estado_de_cuenta_de_cliente")},
        {.name = "m_saldosdecxc", .parent = "m_reportescxcversión1", .text = "Saldos de CxC. Versión 1", .tag = k_reportes,
         .clicked = abre_hoja("wr_saldos_a_clientes")},
        {.name = "m_1701020923", .parent = "m_reportescxcversión1", .text = "-"},
        {.name = "m_estadodecuentadeclienteaunacolumna", .parent = "m_reportescxcversión1",
         .text = "Estado de cuenta de cliente a una columna", .tag = k_reportes,
         .clicked = cxc("wr_estadodecuenta_cxx_v2_solo_doctos")},
    };
    // Returned by reference to the static, so repeated calls cost nothing and see the same rows.
    return table;
}
