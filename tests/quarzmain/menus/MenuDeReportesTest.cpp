/*
 * Checks that the Reports menu has the same shape in the frame, sheet and report menus, and that
 * each of its report items opens the right window class. Two tables hold the expectations: item to
 * class, and submenu to entry count and separator places. The first two tests build bare menus and
 * need no frame. The others use a frame that knows the table's classes, switch the company on or
 * off with empresa(), and then click items, trigger toolbar buttons or press keys. What opens is
 * read from the aperturas() log, which has to be emptied between steps.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menu/ShortcutCode.h"
#include "menus/m_zudevirare_frame.h"
#include "menus/m_zudevirare_reporte.h"
#include "menus/m_zudevirare_sheet.h"
#include "menus_de_prueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMap>
#include <QSet>

namespace {

using rt::testing::User;

// Every report item of the Reports menu from the quick guide to the inventory book, in menu
// order, and the class it asks the frame for. Captions, item names and classes differ on
// purpose: the class is the one of this table, letter case included.
const struct {
    // Read with fromUtf8 wherever it is used, because many item names carry accented letters. The
    // class names are plain ASCII, so fromLatin1 is enough for them.
    const char* opcion;
    // Compared with letter case: wr_libro_diario_V190124 has a capital V, while
    // wr_libro_diario_v230311 has a small one.
    const char* clase;
} k_hojas[] = {
    {"m_guíarápidadequarzelocontador", "wr_qzo_cheatsheet"},
    {"m_listado_de_cuentas_contables", "wr_nomenclatura"},
    {"m_listadodecuentasdeoperación", "wr_nomenclatura_operacion"},
    {"m_visualizacióndelajerarquíadecuentas", "wr_nomenclatura_jerarquia_validacion"},
    {"m_catálogodecuentasagrupadoporcuentapuc", "wr_nomenclatura_puc"},
    {"m_clasificacion_cuentas_fde", "wr_nomenclatura_fde"},
    {"m_listadocondescripción", "wr_listado_de_documentos"},
    {"m_listadoconlibrador", "wr_listado_de_documentos_librado"},
    {"m_listadodedocumentosagrupadosportipo", "wr_documentos_agrupados_tipo"},
    {"m_detallecontablededocumentosdeunacuentabancaria", "wr_detalle_contable_de_un_banco"},
    {"m_listadodedocumentosdeunacuentabancariaagrupadosportipo", "wr_listado_docs_ctabancaria_por_tipo"},
    {"m_listadodedocumentosdeunacuentabancariaagrupadosportipoconlibrado", "wr_listado_docs_ctabanc_tipo_librado"},
    {"m_listadodeuntipodedocumentocondetallecontable", "wr_detalle_contable_de_un_tipo_de_documento"},
    {"m_listadodedocumentosdeunproveedor", "wr_documentos_un_proveedor"},
    {"m_listadodedocumentosdeunacuentacontable", "wr_listado_doctos_cuenta_contable"},
    {"m_listadodedocumentosdepequeñocontribuyente", "wr_documentos_de_peq_contribuyentes"},
    {"m_listadodedocumentosdeventasconisr", "wr_listado_facturas_por_isr"},
    {"m_listadodefacturasdeventasconisrynombredelcliente", "wr_listado_facturas_por_isr_con_nombre"},
    {"m_listadodefacturasdeventasconretenciondeivaynombredelcliente", "wr_listado_facturas_reteniva_nombre"},
    {"m_listadodefacturasconanotacionesdecombustible", "wr_listado_de_documentos_combustibles"},
    {"m_listadodedocumentosentredosfechasdeuntipo", "wr_listado_de_documentos_un_tipo"},
    {"m_listadodedocumentosfaltantesencorrelativo", "wr_doctos_un_tipo_fallas_correlativo"},
    {"m_listadodedocumentosdeuntipoenunperiodo", "wr_listado_doc_un_tipo_fechaop"},
    {"m_listadodetodoslosdocumentosdeunperiodo", "wr_listado_un_periodo"},
    {"m_1510091512", "wr_documentos_un_proveedor_periodo"},
    {"m_1510091513", "wr_listado_x_cuenta_contable_periodo"},
    {"m_listadodedocumentosrelacionadosaundocumentodecxpocxc", "wr_documentos_contables_relacionados"},
    {"m_todoslosasientoscontablesdelperiodo", "wr_asientos_periodo_formato2"},
    {"m_movimientodeunacuenta", "wr_movimiento_una_sola_cuenta"},
    {"m_movimientodeunacuentaentredosfechas", "wr_movimiento_cuenta_contable_fechas"},
    {"m_movimientoderangodecuentasporperiodoscontables", "wr_movimiento_rango_cuentas"},
    {"m_movimientorango", "wr_movimiento_rango_cuentas2"},
    {"m_movimientodeunacuentaenformatodellibromayorretrato", "wr_libro_mayor_de_una_cuenta_portrait"},
    {"m_movimientodeunacuentaenformatodellibromayor", "wr_libro_mayor_de_una_cuenta_entre_dos_fechas"},
    {"m_movimientodeunacuentaenformatodellibromayorfecha", "wr_mov_cuenta_formato_mayor_con_fechas"},
    {"m_aplicaciónnetadecuentasenunaño", "wr_neto_mensual_de_cuentas_por_ano"},
    {"m_saldosdefindemes", "wr_saldos_mensuales_de_cuentas"},
    {"m_matrizdecargosyabonoscuentasvrsmeses", "wr_cargos_y_abonos_mensuales"},
    {"m_matrizdecontabilizacióndocumentosvrscuentas", "wr_doctos_vrs_cuentas_contables"},
    {"m_balancedesaldos", "wr_balance_de_saldos"},
    {"m_balancedesaldospuc", "wr_bal_saldos_puc_presentacion"},
    {"m_balancedesaldosacordealpuc", "wr_balance_de_saldos_puc"},
    {"m_balancedesaldospucdeexportación", "wr_bal_saldos_puc_exportacion"},
    {"m_estadoderesultados", "wr_estado_de_resultados"},
    {"m_estadoderesultadosresumen", "wr_estado_de_resultados_ytd"},
    {"m_edrporsucursal", "wr_estado_de_resultados_sucursal"},
    {"m_edr_detallado_1sem", "wr_estado_de_resultados_acumulado_1semes"},
    {"m_estadoderesultadosdetalladopormessegundosemestre", "wr_estado_de_resultados_acumulado_2semes"},
    {"m_edr_por_mes_ano", "wr_estado_de_resultados_acumulado"},
    {"m_estadoderesultadosdetalladopormesconporcentajeprimersemestre", "wr_edr_acum_1semes_porcentajes"},
    {"m_estadoderesultadosdetalladopormesconporcentajesegundosemestre", "wr_edr_acum_2semes_porcentajes"},
    {"m_estadoderesultadosdeusointerno", "wr_crosstab_edr_interno"},
    {"m_estadode", "wr_crosstab_edr_interno_pequenito"},
    {"m_estadoderesultadosdeusointernoportrimestre", "wr_crosstab_edr_interno_trimestre"},
    {"m_balancegeneralunperiodo", "wr_balance_general_con_porcentaje"},
    {"m_balancegeneralunperiodomensualsinporcentajes", "wr_balance_general"},
    {"m_balancegeneral6periodosmensuales", "wr_balance_general_06meses"},
    {"m_estadodeflujodeefectivo", "wr_estado_de_flujo_de_efectivo"},
    {"m_estadodeorígenesyaplicacionesdeefectivo", "wr_estado_de_origen_y_aplicacion"},
    {"m_estadodecambiosenelpatrimonioneto", "wr_ecpn"},
    {"m_diariodetalladoconnombredecuentaydescripción", "wr_libro_diario_V190124"},
    {"m_diariodetalladonombredecuentaydescripciónsinencabezadosporasiento", "wr_libro_diario_v230311"},
    {"m_diariodetallado", "wr_libro_diario"},
    {"m_diariodetalladosinencabezadosporasiento", "wr_libro_diario_1_encabezado"},
    {"m_diariodealladoconnombresdecuentas", "wr_libro_diario_landscape"},
    {"m_diariodetalladoconnombresdecuentasporfechadedocumentos", "wr_libro_diario_landscape_orden_doctos"},
    {"m_diarioresumido", "wr_libro_diario_resumido"},
    {"m_mayordetallado", "wr_libro_mayor_con_acumulado"},
    {"m_mayordetalladomultiperiodo", "wr_mayor_acumulado_v230321"},
    {"m_mayordetalladorangodemeses", "wr_mayor_rango_periodos_v230321"},
    {"m_mayordetalladosinacumulado", "wr_libro_mayor"},
    {"m_mayordetalladoordenfechadoctos", "wr_libro_mayor_orden_fechas"},
    {"m_mayordetalladoformatoretrato", "wr_mayor_acumulado_small_font"},
    {"m_mayorresumidoenformatoretrato", "wr_libro_mayor_resumido_portrait"},
    {"m_mayorresumido", "wr_libro_mayor_resumido"},
    {"m_inventarios", "wr_libro_inventarios"},
};

// Gives the class names in table order. SetUp passes them to abrir_marco(), and the click test
// checks that none is repeated.
QStringList clases()
{
    QStringList out;
    for (const auto& h : k_hojas)
        out.append(QString::fromLatin1(h.clase));
    return out;
}

// Looks the item up by its exact name. A name that is not in the table gives an empty string,
// which the shortcut test takes to mean that no report of this table is expected.
QString clase_de(const QString& opcion)
{
    for (const auto& h : k_hojas)
        if (QString::fromUtf8(h.opcion) == opcion)
            return QString::fromLatin1(h.clase);
    return {};
}

// The submenus from the root to the inventory book: how many entries each holds and where
// its separators stand (1-based).
const struct {
    const char* contenedor;
    int entradas;
    // Separators count as entries. In m_listadodedocumentos the fourth of the five entries is a
    // separator, so four of them are real items.
    QList<int> separadores;
} k_submenus[] = {
    {"m_resultados", 29, {2, 5, 8, 13, 21, 23, 28}},
    {"m_listado_carta_de_cuenta", 6, {5}},
    {"m_listadodedocumentos", 5, {4}},
    {"m_listadosdedocumentosporfechadeldocumento", 21, {4, 11, 13, 17, 19}},
    {"m_listadosdedocumentosporperiododeoperaci", 5, {3}},
    {"m_movimientosdecuenta", 14, {3, 6, 10}},
    {"m_balancesdesaldos", 5, {2}},
    {"m_estadosderesultados", 14, {4, 8, 11}},
    {"m_balancesgenerales", 3, {}},
    {"m_edoyap", 2, {}},
    {"m_librodediario", 9, {3, 8}},
    {"m_libromayorgeneral", 10, {4, 8}},
};

// The Reports entries 1 to 16 and everything below them.
QList<rt::MenuItem*> propias(const rt::Menu& menu)
{
    // Each entry is followed at once by its descendants, so the result is in menu order and can be
    // compared with a written list. The root itself is not included, and a menu without
    // m_resultados gives an empty list.
    QList<rt::MenuItem*> out;
    const rt::MenuItem* raiz = menu.item(QStringLiteral("m_resultados"));
    if (!raiz)
        return out;
    const QList<rt::MenuItem*> entradas = raiz->items();
    // Separators use up places among the 16: with those at 2, 5, 8 and 13, twelve entries are
    // items or heads. The type is spelled out for std::min because 16 is an int and size() returns
    // a qsizetype.
    for (qsizetype i = 0; i < std::min<qsizetype>(16, entradas.size()); ++i) {
        out.append(entradas[i]);
        entradas[i]->for_each_descendant([&](rt::MenuItem& d) { out.append(&d); });
    }
    return out;
}

// Runs each test against a frame opened with the classes of k_hojas. Tests read openings through
// abiertas(), which empties the log, or through aperturas(), which they then have to clear
// themselves.
class MenuDeReportes : public PruebaConMarco<w_marco_de_prueba> {
protected:
    void SetUp() override { abrir_marco(clases()); }
    // Clears the log after closing, so that the next step starts without open sheets and without
    // old entries.
    void cerrar_las_hojas()
    {
        marco()->cerrar_las_demas();
        aperturas().clear();
    }
    // The classes opened since the last look, and whether each came as a sheet of the frame.
    QStringList abiertas()
    {
        // A window that did not open as a sheet gets a suffix, so it can never equal the plain
        // class name a test expects. The failure message then shows both the class and the reason.
        QStringList out;
        for (const Apertura& a : aperturas())
            out.append(a.clase + (a.es_hoja ? QString() : QStringLiteral(" (no es hoja)")));
        aperturas().clear();
        return out;
    }
};

} // namespace

// The menus are built on their own, with no frame and no company, so this test sees only how they
// are created.
TEST(MenuDeReportesTablas, EachSubmenuHoldsItsEntriesWithTheSeparatorsInPlace)
{
    m_zudevirare_frame marco;
    m_zudevirare_sheet hoja;
    m_zudevirare_reporte reporte;
    // The casts give the three different menu classes one common pointer type, which the braced
    // list needs in order to be looped over.
    for (const rt::Menu* menu : {static_cast<const rt::Menu*>(&marco), static_cast<const rt::Menu*>(&hoja),
                                 static_cast<const rt::Menu*>(&reporte)})
        for (const auto& s : k_submenus) {
            SCOPED_TRACE(menu->class_name().toStdString() + " " + s.contenedor);
            const rt::MenuItem* c = menu->find(QString::fromUtf8(s.contenedor));
            // A missing submenu ends the test here, since the lines below use the pointer.
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->item_count(), s.entradas);
            QList<int> separadores;
            const QList<rt::MenuItem*> entradas = c->items();
            // Positions are recorded from 1 to match the table: a separator at index 3 is noted as
            // 4.
            for (qsizetype i = 0; i < entradas.size(); ++i) {
                if (entradas[i]->is_separator())
                    separadores.append(int(i) + 1);
                // Each entry is also the container's member of its name.
                EXPECT_EQ(c->item(entradas[i]->name()), entradas[i]);
            }
            EXPECT_EQ(separadores, s.separadores);
        }
}

TEST(MenuDeReportesTablas, NoShortcutAnswersTwoItemsOrATopLevelMnemonic)
{
    m_zudevirare_frame marco;
    m_zudevirare_sheet hoja;
    m_zudevirare_reporte reporte;
    for (const rt::Menu* menu : {static_cast<const rt::Menu*>(&marco), static_cast<const rt::Menu*>(&hoja),
                                 static_cast<const rt::Menu*>(&reporte)}) {
        SCOPED_TRACE(menu->class_name().toStdString());
        // Collects the Alt keys that open the top-level menus. A title such as "Repor&tes" gives
        // Alt+T, and a title without a mnemonic gives an empty sequence and is left out.
        QSet<QKeySequence> mnemonicos;
        for (const rt::MenuItem* titulo : menu->items())
            if (const QKeySequence m = QKeySequence::mnemonic(titulo->text()); !m.isEmpty())
                mnemonicos.insert(m);
        // Guards the later check, which would pass without testing anything if no mnemonics had
        // been collected.
        ASSERT_TRUE(mnemonicos.contains(QKeySequence(Qt::ALT | Qt::Key_T))) << "Repor&tes";
        // Maps each shortcut code to the first item found with it, so that a clash can be reported
        // with both names. It starts empty for each menu, because the same item may use the same
        // key in all three.
        QMap<int, QString> dueno;
        menu->for_each_descendant([&](rt::MenuItem& i) {
            // Items whose code answers no key are left out here, before the duplicate check:
            // otherwise they would seem to share one shortcut.
            if (!rt::ShortcutCode::answers_key(i.shortcut()))
                return;
            EXPECT_FALSE(dueno.contains(i.shortcut()))
                << rt::ShortcutCode::to_text(i.shortcut()).toStdString() << ": " << dueno.value(i.shortcut()).toStdString()
                << " and " << i.name().toStdString();
            dueno.insert(i.shortcut(), i.name());
            // VAT purchases keep Alt+C over «&Cierres» on purpose: users reach it by that key.
            if (i.name() != u"m_ivacomprasversionampliada") {
                EXPECT_FALSE(mnemonicos.contains(rt::ShortcutCode::to_key_sequence(i.shortcut())))
                    << i.name().toStdString() << " takes a menu title's mnemonic";
            }
            // The key hint after the tab names the keys the item answers.
            const QString pista = i.text().section(u'\t', 1);
            if (!pista.isEmpty()) {
                EXPECT_EQ(QKeySequence(pista, QKeySequence::PortableText), rt::ShortcutCode::to_key_sequence(i.shortcut()))
                    << i.name().toStdString();
            }
        });
        // Alt+M, Alt+K, Alt+Shift+H, Alt+B, Alt+R, Alt+G, Alt+F, Alt+P, Alt+D and Alt+Y were among them.
        for (int codigo : {589, 587, 1608, 578, 594, 583, 582, 592, 580, 601})
            EXPECT_TRUE(dueno.contains(codigo)) << codigo;
    }
}

TEST_F(MenuDeReportes, EveryItemAsksTheFrameForItsClassOnEachClickFromEveryMenu)
{
    // The company comes first, because most of the report items are greyed without one and would
    // not run when clicked.
    empresa(true);
    const QStringList todas = clases();
    // Each class has to belong to one item. With a repeated class, the class name in the log would
    // not show which item had opened it.
    EXPECT_EQ(QSet<QString>(todas.begin(), todas.end()).size(), todas.size()) << "one item per class";

    const QList<rt::Menu*> menus = tres_menus();
    ASSERT_EQ(menus.size(), 3);
    // Drops whatever was logged while the three menus were being set up, since the loop expects
    // exactly two openings for each item.
    aperturas().clear();
    // A side code left behind by a payables or receivables report: these items neither use nor clear it.
    rt::Application::instance().message().string_parm = QStringLiteral("P");
    for (rt::Menu* menu : menus)
        for (const auto& h : k_hojas) {
            SCOPED_TRACE(menu->class_name().toStdString() + " " + h.opcion);
            rt::MenuItem* item = menu->find(QString::fromUtf8(h.opcion));
            ASSERT_NE(item, nullptr);
            // The walk runs over the frame's menu only; the copies keep their created state.
            if (!item->enabled() && menu != marco()->menu())
                item->set_enabled(true);
            // Sheets stay open for the whole loop, so the count is taken before each pair of
            // clicks and the growth of two is measured from there.
            const int hojas = marco()->of_hojas_abiertas();
            EXPECT_TRUE(item->activate());
            EXPECT_TRUE(item->activate());
            const QString clase = QString::fromLatin1(h.clase);
            // Fatal on purpose: the loop below would pass on an empty log and prove nothing.
            ASSERT_EQ(aperturas().size(), 2) << "once per click";
            for (const Apertura& a : aperturas()) {
                EXPECT_EQ(a.clase, clase);
                EXPECT_TRUE(a.es_hoja);
                EXPECT_EQ(a.string_parm, QStringLiteral("P"));
            }
            // Without this the next item would find four openings instead of two.
            aperturas().clear();
            EXPECT_EQ(marco()->of_hojas_abiertas(), hojas + 2) << "sheets of the one frame, a second beside the first";
        }
    EXPECT_EQ(rt::Application::instance().message().string_parm, QStringLiteral("P"));

    // Heads and separators run nothing.
    for (rt::MenuItem* i : propias(*marco()->menu()))
        if (i->is_separator() || i->item_count() > 0)
            i->activate();
    EXPECT_TRUE(aperturas().isEmpty());
}

TEST_F(MenuDeReportes, TheCompanyWalkGreysTheTaggedItemsAndTheirButtons)
{
    // The same item object is kept through all the walks below, so its state after each one can be
    // read directly.
    rt::MenuItem* un_periodo = opcion(QStringLiteral("m_listadodetodoslosdocumentosdeunperiodo"));
    ASSERT_NE(un_periodo, nullptr);
    // This has to be read before the first empresa() call, because a walk changes the created
    // state.
    QStringList al_crear;
    for (const rt::MenuItem* i : propias(*marco()->menu()))
        if (!i->enabled())
            al_crear.append(i->name());
    EXPECT_EQ(al_crear, QStringList{"m_listadodetodoslosdocumentosdeunperiodo"});

    // Without a company everything tagged Empresa=S (in any letter case) greys; the untagged
    // items, the one tagged only for the menu by selection and the separators stay as they were.
    empresa(false);
    QStringList habilitadas;
    for (const rt::MenuItem* i : propias(*marco()->menu()))
        if (i->enabled() && !i->is_separator())
            habilitadas.append(i->name());
    // Two heads of document lists are in this list although most of their entries are greyed:
    // enabled() tells an item's own state and not that of the items below it.
    EXPECT_EQ(habilitadas, (QStringList{"m_guíarápidadequarzelocontador", "m_catálogodecuentasagrupadoporcuentapuc",
                                        "m_listadosdedocumentosporfechadeldocumento",
                                        "m_listadosdedocumentosporperiododeoperaci",
                                        "m_listadodedocumentosrelacionadosaundocumentodecxpocxc",
                                        "m_mayordetalladorangodemeses"}));
    // Checked on its own, because propias() leaves the root out.
    EXPECT_TRUE(opcion(QStringLiteral("m_resultados"))->enabled());
    for (const rt::MenuItem* i : propias(*marco()->menu())) {
        if (i->is_separator()) {
            EXPECT_TRUE(i->enabled()) << i->name().toStdString();
        }
    }
    // The untagged ledger over a range of periods is reached only through its greyed head.
    EXPECT_FALSE(opcion(QStringLiteral("m_mayordetalladorangodemeses"))->is_reachable());

    // With a company everything is enabled, including the one item that was greyed when the menu
    // was created.
    empresa(true);
    for (const rt::MenuItem* i : propias(*marco()->menu()))
        EXPECT_TRUE(i->enabled()) << i->name().toStdString();
    empresa(false);
    EXPECT_FALSE(un_periodo->enabled()) << "a later walk without a company greys it again";

    // The toolbar buttons follow their items; the guide's needs no company.
    rt::MenuBinder* binder = marco()->menu_binder();
    const struct {
        const char* opcion;
        const char* texto;
    } botones[] = {{"m_guíarápidadequarzelocontador", "Guía"}, {"m_listadocondescripción", "Documentos"},
                   {"m_movimientodeunacuenta", "Movimiento"},   {"m_balancedesaldos", "Balance"},
                   {"m_mayordetallado", "Mayor"}};
    // Begins without a company, so the second pass also shows that the buttons come back to life
    // and not just that they can be disabled.
    for (bool con_empresa : {false, true}) {
        empresa(con_empresa);
        for (const auto& b : botones) {
            SCOPED_TRACE(std::string(b.opcion) + (con_empresa ? " with a company" : " without a company"));
            QAction* boton = binder->toolbar_action(QString::fromUtf8(b.opcion));
            ASSERT_NE(boton, nullptr);
            EXPECT_EQ(boton->text(), QString::fromUtf8(b.texto));
            // The string_view makes this a comparison of characters. Two const char pointers would
            // be compared by address.
            const bool activo = con_empresa || std::string_view(b.opcion) == "m_guíarápidadequarzelocontador";
            EXPECT_EQ(boton->isEnabled(), activo);
            // Two triggers have to open two sheets of the item's class, or none while the button
            // is disabled. QStringList(2, clase) holds the class twice, so a single opening fails
            // as well.
            boton->trigger();
            boton->trigger();
            EXPECT_EQ(abiertas(), activo ? QStringList(2, clase_de(QString::fromUtf8(b.opcion))) : QStringList{});
            cerrar_las_hojas();
        }
    }
    EXPECT_EQ(binder->toolbar_action(QStringLiteral("m_mayorresumido")), nullptr) << "its button is hidden";
}

// Each key is pressed twice on the frame, first without a company and then with one. The first
// pass expects no report, and the second expects two sheets of the item's class.
TEST_F(MenuDeReportes, EachShortcutOpensItsItemsClassOncePerPressAndOnlyWithACompany)
{
    const struct {
        const char* atajo;
        // The key and its modifiers serve both the menu lookup and the simulated press, while
        // atajo only labels the failure messages.
        int tecla;
        Qt::KeyboardModifiers modificadores;
        const char* opcion; // empty: the key opens nothing here
    } casos[] = {
        {"Alt+M", Qt::Key_M, Qt::AltModifier, "m_movimientodeunacuenta"},
        {"Alt+K", Qt::Key_K, Qt::AltModifier, "m_movimientoderangodecuentasporperiodoscontables"},
        {"Alt+Shift+H", Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier, "m_movimientorango"},
        {"Alt+B", Qt::Key_B, Qt::AltModifier, "m_balancedesaldos"},
        {"Alt+R", Qt::Key_R, Qt::AltModifier, "m_estadoderesultados"},
        {"Alt+G", Qt::Key_G, Qt::AltModifier, "m_balancegeneralunperiodo"},
        {"Alt+F", Qt::Key_F, Qt::AltModifier, "m_estadodeflujodeefectivo"},
        {"Alt+P", Qt::Key_P, Qt::AltModifier, "m_estadodecambiosenelpatrimonioneto"},
        {"Alt+D", Qt::Key_D, Qt::AltModifier, "m_diariodetalladoconnombredecuentaydescripción"},
        {"Alt+Y", Qt::Key_Y, Qt::AltModifier, "m_mayordetallado"},
        // Shift makes the difference: the range without grouped months does not answer Alt+H.
        {"Alt+H", Qt::Key_H, Qt::AltModifier, ""},
    };
    for (bool con_empresa : {false, true}) {
        empresa(con_empresa);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.atajo) + (con_empresa ? " with a company" : " without a company"));
            // Empty only for Alt+H, and this chooses the branch in the checks below.
            const QString clase = clase_de(QString::fromUtf8(c.opcion));
            if (!clase.isEmpty()) {
                // A greyed item must not be found by its key, so without a company the lookup has
                // to give a null pointer.
                EXPECT_EQ(marco()->menu()->item_for_shortcut(rt::ShortcutCode::from_key_event(
                              QKeyEvent(QEvent::KeyPress, c.tecla, c.modificadores))),
                          con_empresa ? opcion(QString::fromUtf8(c.opcion)) : nullptr);
            }
            {
                // Alt+H belongs to the bank statement, whose parameters the user cancels.
                rt::testing::Answers usuario;
                // One cancelled answer for each of the two presses. They are prepared only with a
                // company, since without one no dialog is expected to ask for parameters.
                if (clase.isEmpty() && con_empresa)
                    usuario.respond(QStringLiteral("wp_basica"), QString()).respond(QStringLiteral("wp_basica"), QString());
                User::key(*marco(), c.tecla, c.modificadores);
                User::key(*marco(), c.tecla, c.modificadores);
                // Openings that are still queued have to run before the log is read, and while the
                // prepared answers are still in scope.
                rt::Application::process_posted();
            }
            // Without a company the list is empty for every key. With one, Alt+M for example
            // expects wr_movimiento_una_sola_cuenta twice.
            const QStringList esperadas = (!con_empresa || clase.isEmpty()) ? QStringList{} : QStringList(2, clase);
            const QStringList vistas = abiertas();
            if (clase.isEmpty()) {
                // Alt+H is used by another item, so the log is not required to be empty. The check
                // only rules out the class that belongs to Alt+Shift+H.
                EXPECT_FALSE(vistas.contains(QStringLiteral("wr_movimiento_rango_cuentas2")));
            } else {
                EXPECT_EQ(vistas, esperadas);
            }
            // The next key is then pressed with no sheets left over from this one.
            cerrar_las_hojas();
        }
    }
}
