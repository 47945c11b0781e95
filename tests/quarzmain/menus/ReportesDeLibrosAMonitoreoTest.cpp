#include "app/globals.h"
#include "core/Application.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "menus_de_prueba.h"
#include "services/f_derechos_en_menu.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QAction>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using rt::testing::Answers;
using rt::testing::User;

// Every report item from the notes book to the monitoring, with the class it opens and the side
// code it leaves ("": the parameter is left as it was). The ones that go by the number of
// branches have their own test.
const struct Reporte {
    // Item names hold accented letters and are read with fromUtf8; the classes and codes are plain
    // ASCII, for which fromLatin1 is enough.
    const char* opcion;
    const char* clase;
    // Where the tables give a code it is P for supplier items and C for customer items. It matters
    // because both may open the same class: wr_auxiliar_cxx serves m_auxiliardecxp with P and
    // m_auxiliardecxc with C.
    const char* lado;
} k_reportes[] = {
    {"m_librodenotas", "wr_libro_de_notas_a_los_ef", ""},
    {"m_librodeformulariosenformatoretrato", "wr_libro_de_formularios_v2_portrait", ""},
    {"m_librodeformulariospaisaje", "wr_libro_de_formularios_v2", ""},
    {"m_librodepequeñocontribuyenteversión3porsucursal", "wr_iva_pequeno_contribuyente_suc_v4", ""},
    {"m_operacionesdetallasportipodedocumentounperiodomensual", "wr_ccuadratica_tipo_mes_v230619", ""},
    {"m_operacionesdetalladaspordocumentounperiodomensual", "wr_ccuadratica_det_mes_v230619", ""},
    {"m_operacionesconsolidadasporcuenta", "wr_ccuadratica_v230619", ""},
    {"m_operacionesdetalladaspordocumento", "wr_ccuadratica_det_v230619", ""},
    {"m_ivacomprasversionampliada", "wr_iva_credito_v4", ""},
    {"m_compras_vrs_sat", "wr_compras_vrs_sat", ""},
    {"m_listadodedocumentosdecomprasconiva", "wr_listado_docs_tipo_iva", ""},
    {"m_ivaauxiliardeproveedoresmayores", "wr_iva_credito_proveedores_mayores", ""},
    {"m_ventas_vrs_sat", "wr_ventas_vrs_sat", ""},
    {"m_listadodedocumentosconiva", "wr_listado_docs_tipo_iva_ventas", ""},
    {"m_ivaventasconsolidadopordíay", "wr_iva_debito_v2_por_dia", ""},
    {"m_estadodeunacuentabancaria", "wr_estado_de_cuenta_bancos_portrait", ""},
    {"m_movimientodeunacuentaenunperiodo", "wr_cuentabancaria_portrait", ""},
    {"m_movimientodeunacuentabancariaformatopaisaje", "wr_mov_cuentabancaria_periodo", ""},
    {"m_mov_bancos_nit_referencia", "wr_mov_cuentabancaria_land_modif", ""},
    {"m_movimientodeunacuentabancarialibradoydescripción", "wr_mov_cuentabancaria_2_cols", ""},
    {"m_conciliación", "wr_reconciliacion", ""},
    {"m_contabilizacióndedocumentosbancariosmatrizdedocumentosversuscuentascontables",
     "wr_movimiento_bancario_contabilidad", ""},
    {"m_estadodecuentadeproveedor", "wr_edc_cxx_v2_2columnasv2", "P"},
    {"m_estadodecuentadeproveedorunperiodomonedadeldocumentobase", "wr_edc_cxx_periodo", "P"},
    {"m_estadodecuentadeproveedormatrizdeaplicaciónportipodedocumento", "wr_matriz_saldos_aplicados", "P"},
    {"m_estadodecuentadeproveedorcondetalledeaplicaciones", "wr_estadodecuenta_cxx_v2", "P"},
    {"m_cxpdetaplicdocumentos", "wr_detalle_aplicacion_documentos", "P"},
    {"m_auxiliardecxp", "wr_auxiliar_cxx", "P"},
    {"m_auxiliardecxpdetalladopordocumento", "wr_auxiliar_cxx_detallado", "P"},
    {"m_auxiliarxxx", "wr_matriz_saldos_aplicados_todos", "P"},
    {"m_saldostotalesporproveedor", "wr_saldos_cxx_consolidado", "P"},
    {"m_saldosdeunproveedordetalladopordocumento", "wr_saldos_cxx_docto_un_nit", "P"},
    {"m_saldosdeproveedores", "wr_saldos_de_proveedores", "P"},
    {"m_matrizdesaldosdecxpportipodedocumento", "wr_cxx_saldos_por_tipo_docto", "P"},
    {"m_saldosaproveedorespordocumentomatrizproveedoresvrstiposdedocumentos", "wr_cxx_saldos_periodo_vs_tipo_docto", "P"},
    {"m_bas_cxp", "wr_bas_cxx", "P"},
    {"m_matrizdecomprasproveedoresvrsmeses", "wrc_compras_x_proveedor_mes", ""},
    {"m_auxiliardecxpdetalladoportipodedocumento", "wr_auxiliar_cxx_tipo_documento", "P"},
    {"m_estadodecuentadecliente", "wr_edc_cxx_v2_2columnasv2", "C"},
    {"m_estadodecuentadeclienteunperiodomonedadeldocumentobase", "wr_edc_cxx_periodo", "C"},
    {"m_estadodecuentadeclientedocumentosdeunamoneda", "wr_edc_cxx_v2_1moneda", "C"},
    {"m_detalledeaplicacióndedocumentosauncliente", "wr_detalle_aplicacion_documentos", "C"},
    {"m_auxiliardecxc", "wr_auxiliar_cxx", "C"},
    {"m_auxiliardecxcdealladopordocumento", "wr_auxiliar_cxx_detallado", "C"},
    {"m_auxiliardecxcmatrizdesaldosportipodedocumento", "wr_matriz_saldos_aplicados_todos", "C"},
    {"m_saldostotalesporcliente", "wr_saldos_cxx_consolidado", "C"},
    {"m_saldosdeunclientedetalladopordocumento", "wr_saldos_cxx_docto_un_nit", "C"},
    {"m_saldosdecxcportipodedocumento", "wr_cxx_saldos_por_tipo_docto", "C"},
    {"m_saldosaclientespordocumentomatrizclientesydocumentosvrstiposdedocumentos", "wr_cxx_saldos_periodo_vs_tipo_docto",
     "C"},
    {"m_bas_cxc", "wr_bas_cxx", "C"},
    {"m_matrizdeventasclientesvrsmeses", "wrc_ventas_x_cliente_mes", ""},
    {"m_operacionesdecxcportipodedocumento", "wr_auxiliar_cxx_tipo_documento", "C"},
    {"m_listadodeactivosfijos", "wr_activos_fijos", ""},
    {"m_depreciacionesdeunperiodo", "wr_depreciaciones_af", ""},
    {"m_listadosdeempresas", "wr_listado_empresas", ""},
    {"m_listadodeempresasactivasysuúltimoperiodocerrado", "wr_todaslasempresas_ultimoperiodo", ""},
    {"m_estadísticasdedocumentosoperadosporempresa", "wr_estadisticas_todas_las_empresa", ""},
    {"m_matrizdedocumentosoperadosfechavrsusuario", "wr_documentos_operados_usuario_vrs_fecha", ""},
    {"m_documentosoperadosporusuario", "wr_estadisticas_documentos_por_usuario", ""},
    {"m_matrizdedocumentosoperadosyaplicacionesempresafechavrsusuario", "wr_empresas_usua_aplics_vrs_fechas", ""},
    {"m_estadísticadedocumentos", "wr_estadisticas_empresa", ""},
    {"m_estadísticaportipodedocumento", "wr_estadisticas_x_tipo", ""},
    {"m_erroresdeoperación", "wr_listado_errores_contables", ""},
    {"m_erroresdeasientosdescuadrados", "wr_listado_errores_asientos_descuadrados", ""},
    {"m_listadodenitsqueconvienerevisar", "wr_listado_nits_problema", ""},
};

// Every leaf of Ayuda > Reportes descontinuados that opens one class whatever the branches, with
// the side code it leaves ("": the parameter is left as it was).
const Reporte k_descontinuados[] = {
    {"m_librodecompras", "wr_iva_credito", ""},
    {"m_ivacomprasversión2", "wr_iva_credito_v2", ""},
    {"m_ivacomprasversión3todalaempresadescontinuada", "wr_iva_credito_v3", ""},
    {"m_librodeventas", "wr_iva_debito", ""},
    {"m_ivapequeñocontribuyenteversión1porsucursal", "wr_iva_pequeno_contribuyente_suc_v1", ""},
    {"m_ivapequeñocontribuyenteporsucursal", "wr_iva_pequeno_contribuyente_suc_v1", ""},
    {"m_librodeformulariosv1", "wr_libro_de_formularios", ""},
    {"m_estadodecuentadeunproveedormonedanacionalversionhasta180516", "wr_edc_cxx_v2_2columnas", "P"},
    {"m_estadodecuentadeunclientemonedanacionalversionhasta180516", "wr_edc_cxx_v2_2columnas", "C"},
    {"m_estadosdecuentatodoslosclientesmonedanacional", "wr_edc_cxx_todos", "C"},
    {"m_estadosdecuentadetodoslosproveedoresmonedanacional", "wr_edc_cxx_todos", "P"},
    {"m_pequeñocontribuyenteporsucursalv3", "wr_iva_pequeno_contribuyente_suc_v3", ""},
    {"m_matrizdeoperacionescargosyabonosproveedorvrsperiodo", "wrc_provclie_vrs_meses_carabon", "P"},
    {"m_matrizdeoperacionesclientevrsperiodo", "wrc_provclie_vrs_meses_carabon", "C"},
    {"m_estadodecuentadeunproveedor", "wr_estado_de_cuenta_de_proveedor", ""},
    {"m_saldosdecxp", "wr_saldos_a_proveedores", ""},
    {"m_estadodecuentadeproveedoraunacolumna", "wr_estadodecuenta_cxx_v2_solo_doctos", "P"},
    {"m_estadodecuentadeuncliente", "wr_estado_de_cuenta_de_cliente", ""},
    {"m_saldosdecxc", "wr_saldos_a_clientes", ""},
    {"m_estadodecuentadeclienteaunacolumna", "wr_estadodecuenta_cxx_v2_solo_doctos", "C"},
};

// The three created disabled: the two receivables items and the hidden cash flow.
const QStringList k_creadas_inhabilitadas = {"m_cashflowdeusointerno",
                                             "m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc",
                                             "m_saldosdeclientesdetdoc"};

// The Reports entries from the notes book on.
const QStringList k_entradas = {"m_librodenotas",
                                "m_librodeformularios",
                                "m_librosdepequeñocontribuyente",
                                "m_conciliacióncuadrática",
                                "m_200410171229",
                                "m_iva",
                                "m_120812_1728",
                                "m_bancos",
                                "m_cuentasporpagaryporcobrar",
                                "m_ventas",
                                "m_reportes_af",
                                "m_2403252147",
                                "m_monitoreodeladministrador"};

QStringList clases_de_prueba()
{
    QStringList out;
    // The parameter is generic because the two tables are arrays of different lengths, and a
    // reference to the array keeps its bounds for the loop. A class named in several rows, such as
    // wr_auxiliar_cxx under P and C, is listed once.
    const auto anotar = [&out](const auto& tabla) {
        for (const Reporte& r : tabla)
            if (!out.contains(QString::fromLatin1(r.clase)))
                out.append(QString::fromLatin1(r.clase));
    };
    anotar(k_reportes);
    anotar(k_descontinuados);
    out << "wr_iva_pequeno_contribuyente_v4" << "wr_iva_credito_v4_sucursal" << "wr_iva_debito_v2"
        << "wr_iva_debito_v2_sucursal" << "wr_iva_debito_v2_sucursal_por_dia" << "wr_iva_debito_resumen_diario"
        << "wr_iva_debito_resumen_suc" << "wr_crosstab_cashflow_trimestre" << "wr_iva_credito_v3_sucursal"
        << "wr_iva_pequeno_contribuyente_v1" << "wr_iva_pequeno_contribuyente_v2" << "wr_iva_pequeno_contribuyente_v3";
    return out;
}

// The entries above and everything below them, in menu order, that meet the condition.
QStringList de_las_entradas(const rt::MenuItem& menu, const std::function<bool(const rt::MenuItem&)>& cumple)
{
    QStringList out;
    // The entries are sought directly under the Reports menu. A tree without it gives an empty
    // list, so a check that expects no names proves little unless others on the same menu expect
    // some.
    const rt::MenuItem* reportes = menu.item(QStringLiteral("m_resultados"));
    if (!reportes)
        return out;
    for (rt::MenuItem* entrada : reportes->items()) {
        // Entries that are not listed are passed over with all that is below them, so changes to
        // the other reports do not disturb these tests.
        if (!k_entradas.contains(entrada->name()))
            continue;
        auto anotar = [&](rt::MenuItem& i) {
            if (cumple(i))
                out.append(i.name());
        };
        // The entry goes before its descendants, which gives menu order. Callers compare whole
        // lists, so their expected names must be in that order too.
        anotar(*entrada);
        entrada->for_each_descendant(anotar);
    }
    return out;
}

class ReportesDeLibrosAMonitoreo : public ::testing::Test {
protected:
    void SetUp() override
    {
        registrar_ventanas_de_prueba(clases_de_prueba());
        aperturas().clear();
        // The frame belongs to the runtime from here on and the fixture holds a weak reference.
        // The cast is good because the object just handed over has that type.
        marco_ = static_cast<w_marco_de_prueba*>(rt::Window::open_instance(std::make_unique<w_marco_de_prueba>()));
        ASSERT_NE(marco(), nullptr);
        rt::Application::process_posted();
        // Comes last, once the frame's posted work is done, so that the state set here is the one
        // the test starts from.
        empresa(true);
    }
    void TearDown() override
    {
        // Sheets go first, while the frame that holds them is still there. The helper compares the
        // open windows with marco(), which is null after the frame has closed.
        cerrar_hojas();
        if (w_marco_de_prueba* m = marco()) {
            // Set before the close, since at this point there is no Answers object to reply to a
            // question about leaving.
            m->ib_salir_sin_confirmar = true;
            m->close();
        }
        rt::Application::process_posted();
        qz::gs_empresa.clear();
        qz::gs_usuario.clear();
        // The message belongs to the application and outlives the frame; a side code left in it
        // would be seen by whatever test runs next.
        rt::Application::instance().message().string_parm.clear();
    }

    w_marco_de_prueba* marco() const { return marco_.get(); }
    // Looks in the frame's menu at any depth. The result is null for an unknown name, so tests
    // that go through a table check it before use.
    rt::MenuItem* opcion(const QString& nombre) const { return marco()->menu()->find(nombre); }
    void empresa(bool abierta)
    {
        // Keeps the global and the menu in step: a null company goes with the walk that switches
        // the tagged items off, company "1" with the one that switches them on. Only the frame's
        // menu is walked, so the menu of a sheet that is already open keeps its state.
        qz::gs_empresa = abierta ? QStringLiteral("1") : QString();
        marco()->menu()->trigger_event(QStringLiteral("of_habilitar_por_empresa"),
                                       {rt::Value(static_cast<rt::Object*>(marco()->menu())), abierta});
    }
    void cerrar_hojas()
    {
        // Closes everything but the frame, and then runs posted work so that the windows are
        // really gone before the next step.
        for (rt::Window* w : rt::Application::instance().open_windows())
            if (w != marco())
                w->close();
        rt::Application::process_posted();
    }
    // The classes opened since the last look, each with the side code it found.
    QStringList abiertas()
    {
        // Gives "wr_auxiliar_cxx P" when the window found a code and the bare class when it found
        // none. The record is emptied and the windows are closed on the way out, so a second call
        // with nothing opened in between returns an empty list.
        QStringList out;
        for (const Apertura& a : aperturas())
            out.append(a.string_parm.isEmpty() ? a.clase : a.clase + u' ' + a.string_parm);
        aperturas().clear();
        cerrar_hojas();
        return out;
    }

    rt::WeakRef<w_marco_de_prueba> marco_;
};

} // namespace

TEST_F(ReportesDeLibrosAMonitoreo, EachReportOpensItsSheetWithItsSideCode)
{
    std::vector<Reporte> todos(std::begin(k_reportes), std::end(k_reportes));
    // Both tables share one check, as the discontinued reports follow the same rule: one class
    // whatever the branches, with a side code or without.
    todos.insert(todos.end(), std::begin(k_descontinuados), std::end(k_descontinuados));
    for (const Reporte& r : todos) {
        // Each item runs after both codes, because after one alone an item that forgot to set its
        // code could pass by luck. m_auxiliardecxp must leave P in both runs, while m_librodenotas
        // must leave P after P and C after C.
        for (const char* antes : {"P", "C"}) {
            SCOPED_TRACE(std::string(r.opcion) + " after " + antes);
            rt::MenuItem* item = opcion(QString::fromUtf8(r.opcion));
            ASSERT_NE(item, nullptr);
            rt::Application::instance().message().string_parm = QString::fromLatin1(antes);
            // An empty code means the item leaves the parameter alone, so the value put there
            // beforehand is what is expected.
            const QString lado = *r.lado ? QString::fromLatin1(r.lado) : QString::fromLatin1(antes);
            EXPECT_TRUE(item->activate());
            // Stops the test here when the count is wrong, since the lines below read the first
            // entry.
            ASSERT_EQ(aperturas().size(), 1);
            EXPECT_EQ(aperturas()[0].clase, QString::fromLatin1(r.clase));
            EXPECT_TRUE(aperturas()[0].es_hoja);
            EXPECT_EQ(aperturas()[0].string_parm, lado);
            // Left there after the open, for whatever opens next.
            EXPECT_EQ(rt::Application::instance().message().string_parm, lado);
            // Called for its side effects: the record is emptied and the window closed before the
            // next run.
            abiertas();
        }
    }
}

TEST_F(ReportesDeLibrosAMonitoreo, TenItemsGoByTheNumberOfBranches)
{
    const QString pequeno = QStringLiteral("wr_iva_pequeno_contribuyente_v4");
    const QString pequeno_v1 = QStringLiteral("wr_iva_pequeno_contribuyente_v1");
    const QString pequeno_v2 = QStringLiteral("wr_iva_pequeno_contribuyente_v2");
    const QString pequeno_v3 = QStringLiteral("wr_iva_pequeno_contribuyente_v3");
    const QString alerta = QStringLiteral("Alerta: Esta empresa tiene más de una sucursal.  Debería usar el reporte segmentado "
                                          "por sucursal");
    const QString sin_sucursales =
        QStringLiteral("Mensaje del sistema: Por no tener sucursales este reporte es el mismo que se presenta bajo la opción "
                       "de reportes del menú principal y en el acceso directo de la barra de botones");
    // One item with its outcome for five branch counts. The two arrays are read with the same
    // index, and a case that gives {} for the messages gets five empty strings, which means no
    // message at any count.
    struct Caso {
        const char* opcion;
        // What each count leads to, for null, 0, 1, 2 and -1: the message shown first ("" none)
        // and the class opened ("" none).
        QString mensaje[5];
        QString clase[5];
    };
    // Null is not simply zero. For null, m_ivacomprasconsolidado opens wr_iva_credito_v4 as it
    // does for 0, but m_ivaventasversionampliada opens wr_iva_debito_v2_sucursal as it does for 1.
    // The warning appears at 2 and not at 1 or -1, and m_ivaventasconsolidado at 0 shows its
    // message and opens nothing.
    const Caso casos[] = {
        {"m_ivapequeñocontribuyenteversión3", {"", "", "", alerta, ""}, {pequeno, pequeno, pequeno, pequeno, pequeno}},
        {"m_ivacomprasconsolidado",
         {},
         {"wr_iva_credito_v4", "wr_iva_credito_v4", "wr_iva_credito_v4_sucursal", "wr_iva_credito_v4_sucursal",
          "wr_iva_credito_v4_sucursal"}},
        {"m_ivaventasversionampliada",
         {},
         {"wr_iva_debito_v2_sucursal", "wr_iva_debito_v2", "wr_iva_debito_v2_sucursal", "wr_iva_debito_v2_sucursal",
          "wr_iva_debito_v2_sucursal"}},
        {"m_ivaventasconsolidadopordía",
         {},
         {"wr_iva_debito_v2_sucursal_por_dia", "wr_iva_debito_v2_por_dia", "wr_iva_debito_v2_sucursal_por_dia",
          "wr_iva_debito_v2_sucursal_por_dia", "wr_iva_debito_v2_sucursal_por_dia"}},
        {"m_ivaventasresumendiario",
         {},
         {"wr_iva_debito_resumen_suc", "wr_iva_debito_resumen_diario", "wr_iva_debito_resumen_suc", "wr_iva_debito_resumen_suc",
          "wr_iva_debito_resumen_suc"}},
        {"m_ivaventasconsolidado",
         {"", sin_sucursales, "", "", ""},
         {"wr_iva_debito_v2", "", "wr_iva_debito_v2", "wr_iva_debito_v2", "wr_iva_debito_v2"}},
        // The discontinued ones: a warning from two branches on, a per-branch book from one on.
        {"m_ivacomprasversión3sucursaldescontinuada",
         {},
         {"wr_iva_credito_v3", "wr_iva_credito_v3", "wr_iva_credito_v3_sucursal", "wr_iva_credito_v3_sucursal",
          "wr_iva_credito_v3_sucursal"}},
        {"m_ivapequeñocontribuyenteversión1", {"", "", "", alerta, ""}, {pequeno_v1, pequeno_v1, pequeno_v1, pequeno_v1, pequeno_v1}},
        {"m_librodecomprasyventaspequeñocontribuyente",
         {"", "", "", alerta, ""},
         {pequeno_v2, pequeno_v2, pequeno_v2, pequeno_v2, pequeno_v2}},
        {"m_pequeñocontribuyenteversión3", {"", "", "", alerta, ""}, {pequeno_v3, pequeno_v3, pequeno_v3, pequeno_v3, pequeno_v3}},
    };
    // The order must match the columns of the cases and the names below. The count of -1 shows
    // which items test for zero and which for more than one: it opens the per-branch purchase book
    // but raises no warning.
    const rt::Value cuentas[5] = {rt::Value(), rt::Value(std::int16_t(0)), rt::Value(std::int16_t(1)),
                                  rt::Value(std::int16_t(2)), rt::Value(std::int16_t(-1))};
    const char* const nombres[5] = {"null", "0", "1", "2", "-1"};
    for (const Caso& c : casos) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(c.opcion) + " with " + nombres[i] + " branches");
            // Made anew for each run, so the list of calls starts empty and one call can be told
            // from two.
            FuncionesDePrueba funciones({QStringLiteral("f_cantidad_de_sucursales")});
            funciones.respuestas[QStringLiteral("f_cantidad_de_sucursales")] = cuentas[i];
            // A code none of these items sets, put there so that the class is expected back
            // followed by " C". An item that touched the parameter would change that text.
            rt::Application::instance().message().string_parm = QStringLiteral("C");
            QStringList mostrado;
            {
                // The boxes are copied to mostrado inside this block because the Answers object
                // ends with it.
                Answers answers;
                // A reply is prepared just where a message is expected; elsewhere the comparison
                // below wants no box at all.
                if (!c.mensaje[i].isEmpty())
                    answers.box(1);
                EXPECT_TRUE(opcion(QString::fromUtf8(c.opcion))->activate());
                for (const Answers::Shown& s : answers.boxes())
                    mostrado.append(s.title + QStringLiteral(": ") + s.text);
                for (const Answers::Shown& s : answers.boxes()) {
                    EXPECT_EQ(s.buttons, rt::Buttons::Ok);
                }
            }
            // The 1 in brackets is the company set by empresa(true), not the number of branches.
            EXPECT_EQ(funciones.llamadas, QStringList{"f_cantidad_de_sucursales(1)"}) << "asked once, for the open company";
            EXPECT_EQ(mostrado, c.mensaje[i].isEmpty() ? QStringList{} : QStringList{c.mensaje[i]});
            // Where no class is expected the list must be empty, so the case with 0 branches that
            // shows a message also proves that no report follows it.
            EXPECT_EQ(abiertas(), c.clase[i].isEmpty() ? QStringList{} : QStringList{c.clase[i] + QStringLiteral(" C")})
                << "the side code is not touched";
        }
    }

    // With no company open the count is asked for null; only the sheet menu, which the walk
    // leaves alone, reaches the item then.
    ASSERT_EQ(marco()->of_abrir_ventana(QStringLiteral("w_hoja_de_menu")), 1);
    rt::Application::process_posted();
    // Emptied after the sheet is open, so the size checked below counts what the item opened and
    // nothing else.
    aperturas().clear();
    // Taken before the company is switched off. The walk in empresa(false) goes over the frame's
    // menu, so the items in this one stay enabled and can still be activated.
    rt::Menu* menu_de_hoja = marco()->sheets().last()->menu();
    empresa(false);
    FuncionesDePrueba funciones({QStringLiteral("f_cantidad_de_sucursales")});
    EXPECT_TRUE(menu_de_hoja->find(QStringLiteral("m_ivacomprasconsolidado"))->activate());
    EXPECT_EQ(funciones.llamadas, QStringList{"f_cantidad_de_sucursales(null)"});
    ASSERT_EQ(aperturas().size(), 1);
    EXPECT_EQ(aperturas()[0].clase, QStringLiteral("wr_iva_credito_v4"));
}

TEST_F(ReportesDeLibrosAMonitoreo, ShortcutsAndToolbarButtonsWithAndWithoutACompany)
{
    FuncionesDePrueba funciones({QStringLiteral("f_cantidad_de_sucursales")});
    // One branch for the whole test, so the expected classes are those of the third column in the
    // test above: Alt+S gives wr_iva_credito_v4_sucursal and Alt+J gives wr_iva_debito_v2.
    funciones.respuestas[QStringLiteral("f_cantidad_de_sucursales")] = rt::Value(std::int16_t(1));
    const struct {
        const char* atajo;
        // In these rows the number is the letter's character code plus 512 for Alt and 1024 more
        // for Shift: Alt+C is 67 + 512 = 579, and Alt+Shift+P is 80 + 512 + 1024 = 1616.
        int codigo;
        int tecla;
        Qt::KeyboardModifiers modificadores;
        const char* abre; // class and side code
    } casos[] = {
        {"Alt+Shift+P", 1616, Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier, "wr_iva_pequeno_contribuyente_v4"},
        {"Alt+Shift+S", 1619, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier, "wr_iva_pequeno_contribuyente_suc_v4"},
        // Also the mnemonic of "&Cierres": the item's shortcut wins.
        {"Alt+C", 579, Qt::Key_C, Qt::AltModifier, "wr_iva_credito_v4"},
        {"Alt+S", 595, Qt::Key_S, Qt::AltModifier, "wr_iva_credito_v4_sucursal"},
        {"Alt+V", 598, Qt::Key_V, Qt::AltModifier, "wr_iva_debito_v2_sucursal"},
        {"Alt+J", 586, Qt::Key_J, Qt::AltModifier, "wr_iva_debito_v2"},
        {"Alt+H", 584, Qt::Key_H, Qt::AltModifier, "wr_estado_de_cuenta_bancos_portrait"},
        {"Alt+O", 591, Qt::Key_O, Qt::AltModifier, "wr_reconciliacion"},
        {"Alt+Q", 593, Qt::Key_Q, Qt::AltModifier, "wr_edc_cxx_v2_2columnasv2 P"},
        {"Alt+W", 599, Qt::Key_W, Qt::AltModifier, "wr_auxiliar_cxx P"},
        {"Alt+Z", 602, Qt::Key_Z, Qt::AltModifier, "wr_edc_cxx_v2_2columnasv2 C"},
        {"Alt+X", 600, Qt::Key_X, Qt::AltModifier, "wr_auxiliar_cxx C"},
    };
    for (bool con_empresa : {true, false}) {
        empresa(con_empresa);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.atajo) + (con_empresa ? " with a company" : " without a company"));
            // The lookup by shortcut must find the item with a company open and find nothing
            // without one, so the key press below has no report to open then.
            EXPECT_EQ(marco()->menu()->item_for_shortcut(c.codigo) != nullptr, con_empresa);
            aperturas().clear();
            User::key(*marco(), c.tecla, c.modificadores);
            rt::Application::process_posted();
            // Reads the effect from the windows opened, not from what the key press returned, and
            // closes them so the next shortcut starts clean.
            EXPECT_EQ(abiertas(), con_empresa ? QStringList{QString::fromLatin1(c.abre)} : QStringList{});
        }
    }

    // The two VAT books' buttons do what their items do, and follow the company as they do.
    const struct {
        const char* opcion;
        const char* texto;
        const char* abre;
    } botones[] = {{"m_ivacomprasversionampliada", "IVA Compras", "wr_iva_credito_v4"},
                   {"m_ivaventasversionampliada", "IVA Ventas", "wr_iva_debito_v2_sucursal"}};
    for (const auto& b : botones) {
        SCOPED_TRACE(b.opcion);
        // The button is found by the name of its menu item, and it carries a shorter text of its
        // own.
        QAction* boton = marco()->menu_binder()->toolbar_action(QString::fromLatin1(b.opcion));
        ASSERT_NE(boton, nullptr);
        EXPECT_EQ(boton->text(), QString::fromLatin1(b.texto));
        // Off and then on, so the button is seen to follow in both directions, and the company is
        // open again for the trigger below. A disabled QAction ignores trigger.
        empresa(false);
        EXPECT_FALSE(boton->isEnabled());
        empresa(true);
        EXPECT_TRUE(boton->isEnabled());
        // With no side code in the message, abiertas() gives the bare class, which is the form the
        // table uses.
        rt::Application::instance().message().string_parm.clear();
        boton->trigger();
        EXPECT_EQ(abiertas(), QStringList{QString::fromLatin1(b.abre)});
    }
}

TEST_F(ReportesDeLibrosAMonitoreo, CreatedDisabledAndHiddenItemsBeforeAndAfterTheWalkInEveryMenu)
{
    // This goes by the item's own flag, not by whether it can be reached: an item left enabled
    // under a disabled head is not in the list.
    const auto inhabilitadas_aqui = [](const rt::MenuItem& m) {
        return de_las_entradas(m, [](const rt::MenuItem& i) { return !i.enabled(); });
    };
    const auto ocultas_aqui = [](const rt::MenuItem& m) {
        return de_las_entradas(m, [](const rt::MenuItem& i) { return !i.visible(); });
    };
    // Whatever carries "Empresa=S", at every depth.
    m_zudevirare_frame referencia;
    // The expected list is taken from the tags of a fresh menu, so it follows the menu when
    // reports are added. After a walk without a company the disabled items must be exactly these.
    const QStringList con_empresa = de_las_entradas(referencia, [](const rt::MenuItem& i) {
        return i.tag().toUpper().contains(QStringLiteral("EMPRESA=S"));
    });
    // The untagged items stay usable without a company.
    for (const char* sin_tag : {"m_conciliacióncuadrática", "m_operacionesdetalladaspordocumento", "m_ventas_vrs_sat",
                                "m_saldosdeunclientedetalladopordocumento", "m_monitoreodeladministrador",
                                "m_todaslasempresas", "m_listadodeempresasactivasysuúltimoperiodocerrado",
                                "m_erroresyvalidaciones", "m_listadodenitsqueconvienerevisar"})
        EXPECT_FALSE(con_empresa.contains(QString::fromUtf8(sin_tag))) << sin_tag;
    // Guards the loop above, which an empty list would also satisfy.
    EXPECT_TRUE(con_empresa.contains(QStringLiteral("m_estadísticaportipodedocumento")));

    // The sheet and report menus derive from the frame's, which is why one array can hold the
    // three and the same calls work on them all.
    std::unique_ptr<m_zudevirare_frame> menus[] = {std::make_unique<m_zudevirare_frame>(),
                                                   std::make_unique<m_zudevirare_sheet>(),
                                                   std::make_unique<m_zudevirare_reporte>()};
    for (const std::unique_ptr<m_zudevirare_frame>& menu : menus) {
        SCOPED_TRACE(menu->class_name().toStdString());
        // A copy, since the report menu drops one name from it: of the three items created
        // disabled, that one is already enabled there.
        QStringList creadas = k_creadas_inhabilitadas;
        if (menu->class_name() == u"m_zudevirare_reporte") // usable from a report from the start
            creadas.removeAll(QStringLiteral("m_estadodecuentadeclientematrizdeaplicaciónportipodedocumentodecxc"));
        EXPECT_EQ(inhabilitadas_aqui(*menu), creadas);
        EXPECT_EQ(ocultas_aqui(*menu), QStringList{"m_cashflowdeusointerno"});
        menu->of_habilitar_por_empresa(menu.get(), false);
        // The walk decides by the tag and not by the earlier state, so the list is the same for
        // the three menus even though they start out differently.
        EXPECT_EQ(inhabilitadas_aqui(*menu), con_empresa);
        menu->of_habilitar_por_empresa(menu.get(), true);
        EXPECT_EQ(inhabilitadas_aqui(*menu), QStringList{}) << "the created-disabled items follow the company from now on";
        EXPECT_EQ(ocultas_aqui(*menu), QStringList{"m_cashflowdeusointerno"}) << "the walk leaves it hidden";
        // The rights switch the monitoring head alone.
        menu->of_habilitar_administracion(false);
        // Comes after the walk with a company has enabled everything, so the one name left is due
        // to the rights alone. Items below the head keep their own flag and are not listed.
        EXPECT_EQ(inhabilitadas_aqui(*menu), QStringList{"m_monitoreodeladministrador"});
        // The order matters: the company is taken away first and the rights are granted
        // afterwards, to show that granting them does not switch back on an item that needs a
        // company.
        menu->of_habilitar_por_empresa(menu.get(), false);
        menu->of_habilitar_administracion(true);
        EXPECT_FALSE(menu->find(QStringLiteral("m_empresaactual"))->enabled()) << "no company, whatever the rights";
    }
}

TEST_F(ReportesDeLibrosAMonitoreo, TheMonitoringFollowsTheRightsAtEachCompanyAndNamesTheCompany)
{
    // Code "9" on company 1, code "3" on company 2, none on company 3.
    FuncionesDePrueba funciones({QStringLiteral("f_derecho_del_usuario")});
    rt::Menu& menu = *marco()->menu();
    rt::MenuItem* monitoreo = opcion(QStringLiteral("m_monitoreodeladministrador"));
    const QStringList dentro = {"m_todaslasempresas", "m_listadosdeempresas", "m_empresaactual", "m_estadísticadedocumentos",
                                "m_erroresyvalidaciones", "m_listadodenitsqueconvienerevisar"};
    // The administrator is let in with code "3" and even with none, while ana needs "9". Her steps
    // go from on to off and on again, so a result kept from the previous company would be caught.
    const struct {
        const char* usuario;
        const char* empresa;
        std::optional<QString> codigo;
        bool habilitado;
    } pasos[] = {
        {"admin", "2", QStringLiteral("3"), true}, {"ana", "1", QStringLiteral("9"), true},
        {"ana", "2", QStringLiteral("3"), false},  {"ana", "1", QStringLiteral("9"), true},
        {"ana", "3", std::nullopt, false},         {"admin", "3", std::nullopt, true},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(std::string(p.usuario) + " on company " + p.empresa);
        qz::gs_usuario = QString::fromLatin1(p.usuario);
        // No code becomes a null value, which is what the function returns for a user who has no
        // right recorded on that company.
        funciones.respuestas[QStringLiteral("f_derecho_del_usuario")] = p.codigo ? rt::Value(*p.codigo) : rt::Value();
        empresa(true);
        // Set after empresa(true), which writes "1" into the same global; the other way round
        // every step would run on company 1.
        qz::gs_empresa = QString::fromLatin1(p.empresa);
        f_derechos_en_menu(&menu, qz::gs_empresa, qz::gs_usuario);
        EXPECT_EQ(monitoreo->enabled(), p.habilitado);
        // The two checks tell an item's own state from its use: with the head disabled, the
        // reports below stay enabled themselves but cannot be reached.
        for (const QString& n : dentro) {
            EXPECT_TRUE(opcion(n)->enabled()) << n.toStdString() << " keeps its own state";
            EXPECT_EQ(opcion(n)->is_reachable(), p.habilitado) << n.toStdString();
        }
    }

    // No company: the all-companies and error reports stay usable by the administrator.
    qz::gs_usuario = QStringLiteral("admin");
    empresa(false);
    // The rights are applied after the walk, and for a null company. The head must still open for
    // the administrator, so that what remains usable depends on the items below it.
    f_derechos_en_menu(&menu, QString(), qz::gs_usuario);
    EXPECT_TRUE(monitoreo->enabled());
    for (const char* n : {"m_listadosdeempresas", "m_erroresdeoperación"})
        EXPECT_TRUE(opcion(QString::fromUtf8(n))->is_reachable()) << n;
    for (const char* n : {"m_empresaactual", "m_estadísticadedocumentos"})
        EXPECT_FALSE(opcion(QString::fromUtf8(n))->is_reachable()) << n;

    // The caption names the open company on the frame's menu only.
    ASSERT_EQ(marco()->of_abrir_ventana(QStringLiteral("w_reporte_de_menu")), 1);
    rt::Application::process_posted();
    // The menu of the report window just opened, kept to show that renaming the frame's item does
    // not reach other menus.
    rt::Menu* del_reporte = marco()->sheets().last()->menu();
    rt::MenuItem* actual = opcion(QStringLiteral("m_empresaactual"));
    // The second name must replace the first one completely: the caption is built from the fixed
    // text each time, not from the caption that is there.
    for (const char* nombre : {"ACME", "(Sin empresa)"}) {
        menu.trigger_event(QStringLiteral("of_titulo_empresa_actual"), {QString::fromLatin1(nombre)});
        EXPECT_EQ(actual->text(), QStringLiteral("Listados y estadísticas de '%1'").arg(QString::fromLatin1(nombre)));
    }
    // The window was opened before the captions changed, and its own item still has the text it
    // was created with.
    EXPECT_EQ(del_reporte->find(QStringLiteral("m_empresaactual"))->text(),
              QStringLiteral("Listados y estadísticas de Empresa actual"));
}
