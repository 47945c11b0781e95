/*
 * Gives the menu tests their expected item names, their ways of comparing menus, and a fixture
 * that opens a real frame with harmless windows behind its commands. A test calls `abrir_marco()`
 * first, which registers the windows, empties the list of openings and opens the frame; it then
 * fires menu items through `opcion()` and switches the company with `empresa()`. Windows opened
 * that way report to `aperturas()`, frame events to `eventos`, and outside functions to a
 * `FuncionesDePrueba` that the test keeps alive meanwhile. `TearDown()` closes the frame and
 * clears the state that would reach the next test.
 */
#pragma once

#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "menu/Menu.h"
#include "core/Value.h"
#include "support/FunctionOverride.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace rt {
// A declaration by name is enough here, since the functions below use the type through references
// and pointers.
class MenuItem;
}

// The frame menu's items that need an open company, in menu order: disabled while none is open.
inline const QStringList k_con_empresa = {"m_menúporselección",
                                          "m_clientesyproveedores",
                                          "m_sucursalesenfuturasversiones",
                                          "m_nomenclatura",
                                          "m_cuentasbancarias",
                                          "m_documentosquemanejalaempresa",
                                          "m_períodoscontables",
                                          "m_ingresodedocumentos",
                                          "m_ingresodenotasdecontabilidad",
                                          "m_integracióndesaldosdeunacuenta",
                                          "m_formularios",
                                          "m_conciliaciones",
                                          "m_notas",
                                          "m_tiposdedocumentosdelaempresa",
                                          "m_consultayreversióndedocumentos",
                                          "m_consultadedetallesdellibrodediario",
                                          "m_consultarápidadedocumentos",
                                          "m_búsquedamaestra",
                                          "m_cierremensualabrirocerrarunperíodomensual",
                                          "m_renumerarlosdocumentosdeunperíodomensua",
                                          "m_cambiardetalles",
                                          "m_importardocumentosnodisponible",
                                          "m_eliminardocumentosdeunaimportacióncsv",
                                          "m_importardocumentosdeotraempresaconlamismaestructura",
                                          "m_tableroprincipal",
                                          "m_gráficas",
                                          "m_gráficadegastos",
                                          "m_costosygastosdeunperiodocontable",
                                          "m_mov_cta_varios_perios",
                                          // Reportes, from the account catalogues to the inventory book.
                                          "m_listado_carta_de_cuenta",
                                          "m_listado_de_cuentas_contables",
                                          "m_listadodecuentasdeoperación",
                                          "m_visualizacióndelajerarquíadecuentas",
                                          "m_clasificacion_cuentas_fde",
                                          "m_listadodedocumentos",
                                          "m_listadocondescripción",
                                          "m_listadoconlibrador",
                                          "m_listadodedocumentosagrupadosportipo",
                                          "m_detallecontablededocumentosdeunacuentabancaria",
                                          "m_listadodedocumentosdeunacuentabancariaagrupadosportipo",
                                          "m_listadodedocumentosdeunacuentabancariaagrupadosportipoconlibrado",
                                          "m_listadodeuntipodedocumentocondetallecontable",
                                          "m_listadodedocumentosdeunproveedor",
                                          "m_listadodedocumentosdeunacuentacontable",
                                          "m_listadodedocumentosdepequeñocontribuyente",
                                          "m_listadodedocumentosdeventasconisr",
                                          "m_listadodefacturasdeventasconisrynombredelcliente",
                                          "m_listadodefacturasdeventasconretenciondeivaynombredelcliente",
                                          "m_listadodefacturasconanotacionesdecombustible",
                                          "m_listadodedocumentosentredosfechasdeuntipo",
                                          "m_listadodedocumentosfaltantesencorrelativo",
                                          "m_listadodedocumentosdeuntipoenunperiodo",
                                          "m_1510091512",
                                          "m_1510091513",
                                          "m_todoslosasientoscontablesdelperiodo",
                                          "m_movimientosdecuenta",
                                          "m_movimientodeunacuenta",
                                          "m_movimientodeunacuentaentredosfechas",
                                          "m_movimientoderangodecuentasporperiodoscontables",
                                          "m_movimientorango",
                                          "m_movimientodeunacuentaenformatodellibromayorretrato",
                                          "m_movimientodeunacuentaenformatodellibromayor",
                                          "m_movimientodeunacuentaenformatodellibromayorfecha",
                                          "m_aplicaciónnetadecuentasenunaño",
                                          "m_saldosdefindemes",
                                          "m_matrizdecargosyabonoscuentasvrsmeses",
                                          "m_matrizdecontabilizacióndocumentosvrscuentas",
                                          "m_balancesdesaldos",
                                          "m_balancedesaldos",
                                          "m_balancedesaldospuc",
                                          "m_balancedesaldosacordealpuc",
                                          "m_balancedesaldospucdeexportación",
                                          "m_estadosderesultados",
                                          "m_estadoderesultados",
                                          "m_estadoderesultadosresumen",
                                          "m_edrporsucursal",
                                          "m_edr_detallado_1sem",
                                          "m_estadoderesultadosdetalladopormessegundosemestre",
                                          "m_edr_por_mes_ano",
                                          "m_estadoderesultadosdetalladopormesconporcentajeprimersemestre",
                                          "m_estadoderesultadosdetalladopormesconporcentajesegundosemestre",
                                          "m_estadoderesultadosdeusointerno",
                                          "m_estadode",
                                          "m_estadoderesultadosdeusointernoportrimestre",
                                          "m_balancesgenerales",
                                          "m_balancegeneralunperiodo",
                                          "m_balancegeneralunperiodomensualsinporcentajes",
                                          "m_balancegeneral6periodosmensuales",
                                          "m_edoyap",
                                          "m_estadodeflujodeefectivo",
                                          "m_estadodeorígenesyaplicacionesdeefectivo",
                                          "m_estadodecambiosenelpatrimonioneto",
                                          "m_librodediario",
                                          "m_diariodetalladoconnombredecuentaydescripción",
                                          "m_diariodetalladonombredecuentaydescripciónsinencabezadosporasiento",
                                          "m_diariodetallado",
                                          "m_diariodetalladosinencabezadosporasiento",
                                          "m_diariodealladoconnombresdecuentas",
                                          "m_diariodetalladoconnombresdecuentasporfechadedocumentos",
                                          "m_diarioresumido",
                                          "m_libromayorgeneral",
                                          "m_mayordetallado",
                                          "m_mayordetalladomultiperiodo",
                                          "m_mayordetalladosinacumulado",
                                          "m_mayordetalladoordenfechadoctos",
                                          "m_mayordetalladoformatoretrato",
                                          "m_mayorresumidoenformatoretrato",
                                          "m_mayorresumido",
                                          "m_inventarios",
                                          "m_librodenotas",
                                          "m_librodeformularios",
                                          "m_librodeformulariosenformatoretrato",
                                          "m_librodeformulariospaisaje",
                                          "m_librosdepequeñocontribuyente",
                                          "m_ivapequeñocontribuyenteversión3",
                                          "m_librodepequeñocontribuyenteversión3porsucursal",
                                          "m_iva",
                                          "m_ivacomprasversionampliada",
                                          "m_compras_vrs_sat",
                                          "m_listadodedocumentosdecomprasconiva",
                                          "m_ivacomprasconsolidado",
                                          "m_ivaauxiliardeproveedoresmayores",
                                          "m_ivaventasversionampliada",
                                          "m_listadodedocumentosconiva",
                                          "m_ivaventasconsolidadopordía",
                                          "m_ivaventasresumendiario",
                                          "m_ivacomprasyventasversionesantiguas",
                                          "m_ivaventasconsolidado",
                                          "m_ivaventasconsolidadopordíay",
                                          "m_bancos",
                                          "m_estadodeunacuentabancaria",
                                          "m_movimientodeunacuentaenunperiodo",
                                          "m_movimientodeunacuentabancariaformatopaisaje",
                                          "m_mov_bancos_nit_referencia",
                                          "m_movimientodeunacuentabancarialibradoydescripción",
                                          "m_conciliación",
                                          "m_contabilizacióndedocumentosbancariosmatrizdedocumentosversuscuentascontables",
                                          "m_cuentasporpagaryporcobrar",
                                          "m_estadodecuentadeproveedor",
                                          "m_estadodecuentadeproveedorunperiodomonedadeldocumentobase",
                                          "m_estadodecuentadeproveedormatrizdeaplicaciónportipodedocumento",
                                          "m_estadodecuentadeproveedorcondetalledeaplicaciones",
                                          "m_cxpdetaplicdocumentos",
                                          "m_auxiliardecxp",
                                          "m_auxiliardecxpdetalladopordocumento",
                                          "m_auxiliarxxx",
                                          "m_saldostotalesporproveedor",
                                          "m_saldosdeunproveedordetalladopordocumento",
                                          "m_saldosdeproveedores",
                                          "m_matrizdesaldosdecxpportipodedocumento",
                                          "m_saldosaproveedorespordocumentomatrizproveedoresvrstiposdedocumentos",
                                          "m_bas_cxp",
                                          "m_matrizdecomprasproveedoresvrsmeses",
                                          "m_auxiliardecxpdetalladoportipodedocumento",
                                          "m_ventas",
                                          "m_estadodecuentadecliente",
                                          "m_estadodecuentadeclienteunperiodomonedadeldocumentobase",
                                          "m_estadodecuentadeclientedocumentosdeunamoneda",
                                          "m_detalledeaplicacióndedocumentosauncliente",
                                          "m_auxiliardecxc",
                                          "m_auxiliardecxcdealladopordocumento",
                                          "m_auxiliardecxcmatrizdesaldosportipodedocumento",
                                          "m_saldostotalesporcliente",
                                          "m_saldosdecxcportipodedocumento",
                                          "m_saldosaclientespordocumentomatrizclientesydocumentosvrstiposdedocumentos",
                                          "m_bas_cxc",
                                          "m_matrizdeventasclientesvrsmeses",
                                          "m_operacionesdecxcportipodedocumento",
                                          "m_reportes_af",
                                          "m_listadodeactivosfijos",
                                          "m_depreciacionesdeunperiodo",
                                          "m_empresaactual",
                                          "m_estadísticadedocumentos",
                                          "m_estadísticaportipodedocumento",
                                          "m_exportaciondedatosaexcelsolodocumentos",
                                          "m_exportaciondedatosparahojaselectrónicas",
                                          "m_correccióndevaloresnullenlacantidaddedetallescontables",
                                          "m_correccióndelordendeperiodos",
                                          "m_reportesdescontinuados",
                                          "m_librodecompras",
                                          "m_ivacomprasversión2",
                                          "m_ivacomprasversión3todalaempresadescontinuada",
                                          "m_ivacomprasversión3sucursaldescontinuada",
                                          "m_librodeventas",
                                          "m_ivapequeñocontribuyenteversión1",
                                          "m_ivapequeñocontribuyenteversión1porsucursal",
                                          "m_librodecomprasyventaspequeñocontribuyente",
                                          "m_estadosdecuentatodoslosclientesmonedanacional",
                                          "m_estadosdecuentadetodoslosproveedoresmonedanacional",
                                          "m_estadodecuentadeunproveedor",
                                          "m_saldosdecxp",
                                          "m_estadodecuentadeproveedoraunacolumna",
                                          "m_estadodecuentadeuncliente",
                                          "m_saldosdecxc",
                                          "m_estadodecuentadeclienteaunacolumna"};
// The top-level menus from Operación to Ventana, in menu order.
inline const QStringList k_menus_de_operacion = {"m_operación", "m_consultas", "m_cierres", "m_procesos",
                                                 "m_tableros",  "m_gráficas",  "m_exportar", "m_window"};
// The company items created disabled, which the first company opened enables.
inline const QStringList k_hasta_la_primera_empresa = {"m_cierreanual", "m_tablerodelcontador",
                                                      "m_listadodetodoslosdocumentosdeunperiodo", "m_cashflowdeusointerno",
                                                      "m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc",
                                                      "m_saldosdeclientesdetdoc", "m_ivapequeñocontribuyenteporsucursal"};

// One line per item below `raiz`, in menu order, indented two blanks per level: the item's name,
// its caption, and each setting that differs from an item's defaults.
QString describir(const rt::MenuItem& raiz);
// Where a menu differs from another, item by item in menu order, one line each:
// "m_file text «&Archivo » «&Archivo»", or an item one of them lacks ("m_x falta", "m_x sobra").
QStringList diferencias(const rt::MenuItem& de, const rt::MenuItem& con);
// The names of the disabled items below `raiz`, in menu order.
QStringList inhabilitadas(const rt::MenuItem& raiz);
// The names of `a` that `b` lacks, in the order of `a` and with repeats kept: {"m_a", "m_b",
// "m_a"} less {"m_b"} gives {"m_a", "m_a"}. Taking `k_con_empresa` from `k_menus_de_operacion`
// leaves seven of its eight names, because "m_gráficas" stands in both. An empty result shows that
// `b` covers `a`, not that the two are equal; that takes the call in the other direction as well.
QStringList menos(const QStringList& a, const QStringList& b);

// The frame with its start-up left out (these tests are about its menu) and the events that
// menu items fire on it written down.
class w_marco_de_prueba : public w_zudevirare_frame {
public:
    // Gives ue_postopen a body that does nothing, and makes ue_smenu_display and ue_open write
    // their names into `eventos`. Recording starts with construction, so whatever fires while the
    // frame opens is kept too.
    w_marco_de_prueba();
    // The menu as the company selection leaves it: the company key set or cleared, then the walk.
    void empresa(bool abierta);
    // Closes every window but the frame.
    void cerrar_las_demas();
    // The end of a test: the other windows, then the frame without asking; no company key and
    // no side code are left behind.
    void cerrar();
    // Event names in the order they fired, one entry per firing, so a repeated event shows up
    // twice. The class does not empty it; a test interested in a single command clears it
    // beforehand or compares from a known size.
    QStringList eventos;
    // What ue_open returns to whoever fired it. It is read on each firing, so a test can change
    // the answer between two commands on the same frame.
    rt::Value respuesta_de_ue_open;
};

// What the windows opened by the menus saw when they opened: "clase string_parm" and, for a
// window given an object, the object.
struct Apertura {
    // The class name given at registration. For an entry written by ue_imprimir it carries the
    // suffix " ue_imprimir", so a test that looks for openings by class name does not match prints
    // by accident.
    QString clase;
    // A copy of the application message's text as it stood when the open event ran; later changes
    // to the message do not reach it. Empty in the entries of ue_imprimir.
    QString string_parm;
    // Not owned, and nothing here keeps the object alive. It serves to check which object was
    // handed over; following it is valid only while the test knows the object still exists. Null
    // when none was given and in the entries of ue_imprimir.
    rt::Object* objeto = nullptr;
    // Whether the window had the type MdiSheet at its open event. Entries of ue_imprimir carry a
    // fixed true, so the value says nothing about the window there.
    bool es_hoja = false;
};
// The one list shared by the whole process, created on the first call and returned by reference so
// that tests can clear it. It outlives the windows and the tests that filled it; `abrir_marco()`
// empties it, and a test that works without that fixture has to do so itself.
QList<Apertura>& aperturas();

// Registers a plain window under each name, and a sheet and a report window that carry the
// sheet and report menus ("w_hoja_de_menu", "w_reporte_de_menu").
void registrar_ventanas_de_prueba(const QStringList& clases);

// Stands in, while it lives, for the outside functions the commands call: each call is written
// down as "name(arg, arg)" and answered with the value given, or null.
class FuncionesDePrueba {
public:
    explicit FuncionesDePrueba(const QStringList& nombres);
    ~FuncionesDePrueba();
    // The calls to all the named functions in one list, in the order they came, so the order
    // between different functions can be checked too. A call of f with 3 and a null value is
    // written as "f(3, null)", and one without arguments as "f()".
    QStringList llamadas;
    // Answers by function name, spelled as in the constructor. The same answer serves for repeated
    // calls until the test replaces it, and looking up a name without an entry does not add one.
    QHash<QString, rt::Value> respuestas;

private:
    std::vector<std::unique_ptr<FunctionOverride>> en_lugar_;
};

// A test with a frame of class Marco open, the windows of `clases` standing by for the menu, and
// the frame closed at the end.
template <class Marco>
class PruebaConMarco : public ::testing::Test {
protected:
    // Called by the test itself rather than from a SetUp, because the windows needed differ from
    // test to test. It returns void because ASSERT_NE leaves the function with a plain return.
    // That return ends this function alone, so a test that wants to stop on a failed opening has
    // to check for it.
    void abrir_marco(const QStringList& clases)
    {
        // Comes before the frame is opened, so the names are already known to anything that opens
        // a window during the opening or in the work it posts.
        registrar_ventanas_de_prueba(clases);
        // Drops what earlier tests left in the shared list. It is done before the opening, so that
        // windows opened along with the frame are still counted.
        aperturas().clear();
        // Ownership passes to the window system with the unique pointer, and the fixture keeps a
        // weak reference. The call hands back a general window pointer, and the static cast is
        // right because the object was created as a Marco in the same expression.
        marco_ = static_cast<Marco*>(rt::Window::open_instance(std::make_unique<Marco>()));
        ASSERT_NE(marco(), nullptr);
        // Runs what the opening posted, so the test starts from a settled frame.
        rt::Application::process_posted();
    }
    // Runs after a failed assertion as well. The frame may be missing because it never opened or
    // because the test closed it, hence the check before `cerrar()`.
    void TearDown() override
    {
        if (Marco* m = marco())
            m->cerrar();
    }

    // Null before `abrir_marco()` and again once the frame is gone. `opcion()`, `empresa()` and
    // `tres_menus()` follow it without a check, so they need an open frame.
    Marco* marco() const { return marco_.get(); }
    // Searches the frame's own menu by item name, not by caption. The menus of the sheet and
    // report windows are separate objects and are reached through `tres_menus()`.
    rt::MenuItem* opcion(const QString& nombre) const { return marco()->menu()->find(nombre); }
    void empresa(bool abierta) { marco()->empresa(abierta); }
    // Opens a sheet and a report window: the frame's menu, then theirs.
    QList<rt::Menu*> tres_menus()
    {
        // The list starts with the frame's menu, and the others are added only after both windows
        // have opened. If either opening answers anything but 1, the list comes back with a single
        // entry, so callers check the size before they index it.
        QList<rt::Menu*> menus{marco()->menu()};
        for (const char* clase : {"w_hoja_de_menu", "w_reporte_de_menu"})
            if (marco()->of_abrir_ventana(QString::fromLatin1(clase)) != 1)
                return menus;
        // Lets the work posted by the two openings finish before the menus are read.
        rt::Application::process_posted();
        // Goes through all the open sheets, not just the two opened above. With none open before,
        // the result has three menus; a sheet the test had opened earlier adds a fourth.
        for (rt::Window* w : marco()->sheets())
            menus.append(w->menu());
        return menus;
    }

    // Weak, because the window system owns the frame. This is what lets `TearDown()` notice that a
    // test has already closed it.
    rt::WeakRef<Marco> marco_;
};
