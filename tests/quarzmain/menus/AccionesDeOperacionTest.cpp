/*
 * Chooses items of the test frame's menu, by activation, by key or by firing their script, and
 * checks what they reach: a window, an event on the frame or a new arrangement of its sheets.
 * Openings are read back from aperturas() and frame events from the frame's own list, so a test
 * clears both before the step it measures. Work that an item posts shows up after process_posted
 * has run. The fixture registers the destination windows by name and starts with a company set,
 * which the shortcut test then switches off and on.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menus_de_prueba.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

namespace {

using rt::testing::User;

// The windows the items open, recorded as they open.
const QStringList k_destinos = {"w_documentos_contables",
                                "w_documentos_contables_notas",
                                "w_integracion_de_saldos",
                                "w_periodos_mensuales_formularios",
                                "w_reconciliacion",
                                "w_notas",
                                "w_calculadora_facturas_especiales",
                                "w_consulta_tipos_de_documento",
                                "w_consulta_y_reversion_de_documentos",
                                "w_consulta_detalles_libro_diario",
                                "w_consulta_rapida_de_documentos",
                                "w_proceso_abrir_cerrar_periodos",
                                "w_cierre_anual",
                                "w_proceso_renumerar_periodo_mensual",
                                "w_proceso_cambiar_cuenta_detalles",
                                "w_importar_documentos_csv",
                                "w_eliminar_importacion_csv",
                                "w_importar_documentos_otra_empresa",
                                "w_tablero_resultados",
                                "w_tablero_cuenta_contable",
                                "w_tablero_notas_empresas",
                                "wr_saldos_grafica_gastos",
                                "wr_saldos_grafica_costosygastos",
                                "wr_grafica_una_cuenta_periodo",
                                "wr_exportacion_tablasdinamicas_no_conta",
                                "wr_exportacion_tablas_dinamicas"};

// The frame with the two events the items fire on it written down as they run.
class w_marco_que_anota : public w_marco_de_prueba {
public:
    w_marco_que_anota()
    {
        // The lambda keeps the char pointer by value. It points at a string literal, so it stays
        // valid after the loop and for as long as the event can fire.
        for (const char* evento : {"ue_seleccionar_empresa", "ue_mastersearch"})
            define_event(QString::fromLatin1(evento), [this, evento](const rt::Args&) {
                eventos.append(QString::fromLatin1(evento));
                return rt::Value();
            });
    }
};

// Gives each test a frame that records its two events, with the windows of k_destinos as possible
// destinations. The company is set here because some items do nothing without one, as the shortcut
// test shows.
class AccionesDeOperacion : public PruebaConMarco<w_marco_que_anota> {
protected:
    void SetUp() override
    {
        abrir_marco(k_destinos);
        empresa(true);
    }
};

} // namespace

// Walks a table of item, window, way of opening and expected message text. Each pass plants "P" in
// the message object first, so an item that must blank it can be told from one that leaves it
// alone: m_formularios has to turn "P" into an empty string, while m_notas has to leave "P".
TEST_F(AccionesDeOperacion, EachItemReachesItsWindowAsASheetOrPlainly)
{
    const struct {
        const char* opcion;
        const char* ventana;
        bool hoja;
        const char* string_parm; // what the window found in the message object
    } casos[] = {
        {"m_ingresodedocumentos", "w_documentos_contables", true, ""},
        {"m_ingresodenotasdecontabilidad", "w_documentos_contables_notas", true, ""},
        {"m_formularios", "w_periodos_mensuales_formularios", true, ""},
        {"m_integracióndesaldosdeunacuenta", "w_integracion_de_saldos", false, "P"},
        {"m_conciliaciones", "w_reconciliacion", false, "P"},
        {"m_notas", "w_notas", false, "P"},
        {"m_calculadoradefacturasespeciales", "w_calculadora_facturas_especiales", false, "P"},
        {"m_tiposdedocumentosdelaempresa", "w_consulta_tipos_de_documento", false, "P"},
        {"m_consultayreversióndedocumentos", "w_consulta_y_reversion_de_documentos", false, "P"},
        {"m_consultadedetallesdellibrodediario", "w_consulta_detalles_libro_diario", false, "P"},
        {"m_consultarápidadedocumentos", "w_consulta_rapida_de_documentos", false, "P"},
        {"m_cierremensualabrirocerrarunperíodomensual", "w_proceso_abrir_cerrar_periodos", false, "P"},
        {"m_cierreanual", "w_cierre_anual", false, "P"},
        {"m_renumerarlosdocumentosdeunperíodomensua", "w_proceso_renumerar_periodo_mensual", false, "P"},
        {"m_cambiardetalles", "w_proceso_cambiar_cuenta_detalles", false, "P"},
        {"m_importardocumentosnodisponible", "w_importar_documentos_csv", false, "P"},
        {"m_eliminardocumentosdeunaimportacióncsv", "w_eliminar_importacion_csv", false, "P"},
        {"m_importardocumentosdeotraempresaconlamismaestructura", "w_importar_documentos_otra_empresa", false, "P"},
        {"m_tableroprincipal", "w_tablero_resultados", false, "P"},
        {"m_tablerodelcontador", "w_tablero_cuenta_contable", false, "P"},
        {"m_matrizdeanálisisdedocumentos", "w_tablero_notas_empresas", false, "P"},
        {"m_gráficadegastos", "wr_saldos_grafica_gastos", true, "P"},
        {"m_costosygastosdeunperiodocontable", "wr_saldos_grafica_costosygastos", true, "P"},
        {"m_mov_cta_varios_perios", "wr_grafica_una_cuenta_periodo", true, "P"},
        {"m_exportaciondedatosaexcelsolodocumentos", "wr_exportacion_tablasdinamicas_no_conta", true, "P"},
        {"m_exportaciondedatosparahojaselectrónicas", "wr_exportacion_tablas_dinamicas", true, "P"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        aperturas().clear();
        // A side code left behind by a payables or receivables report.
        rt::Application::instance().message().string_parm = QStringLiteral("P");
        // Sheets pile up during the loop because nothing here closes them, so the check compares
        // with the count before this item and not with a fixed number. The first row is expected
        // to go from 0 to 1, and the fourth, a plain window, to stay at 3.
        const qsizetype hojas = marco()->sheets().size();
        ASSERT_NE(opcion(QString::fromUtf8(c.opcion)), nullptr);
        EXPECT_TRUE(opcion(QString::fromUtf8(c.opcion))->activate());
        // This must stop the test on failure, since the next lines read element 0. The size of
        // exactly 1 also catches an item that opens its window twice.
        ASSERT_EQ(aperturas().size(), 1);
        EXPECT_EQ(aperturas()[0].clase, QString::fromLatin1(c.ventana));
        EXPECT_EQ(aperturas()[0].es_hoja, c.hoja);
        // Two moments are compared with the same text: what the window found while it was opening,
        // and what is still in the message object after the click.
        EXPECT_EQ(aperturas()[0].string_parm, QString::fromLatin1(c.string_parm));
        EXPECT_EQ(rt::Application::instance().message().string_parm, QString::fromLatin1(c.string_parm));
        // Sheets go through the frame and are listed; plain windows are not.
        EXPECT_EQ(marco()->sheets().size(), hojas + (c.hoja ? 1 : 0));
        EXPECT_TRUE(marco()->eventos.isEmpty());
    }
}

// Finds the same two items in each of the three menus and checks that their events land on the one
// frame. The order of the checks is the point: the search event must be in the list as soon as
// activate returns, the company event must be absent then and present after process_posted.
TEST_F(AccionesDeOperacion, FrameEventsRunOnTheFrameFromEveryMenu)
{
    const QList<rt::Menu*> menus = tres_menus();
    ASSERT_EQ(menus.size(), 3);
    for (rt::Menu* menu : menus) {
        SCOPED_TRACE(menu->class_name().toStdString());
        marco()->eventos.clear();
        rt::Application::instance().message().string_parm = QStringLiteral("P");
        // Triggered: the search sheet is open before the click returns.
        EXPECT_TRUE(menu->find(QStringLiteral("m_búsquedamaestra"))->activate());
        EXPECT_EQ(marco()->eventos, QStringList{"ue_mastersearch"});
        // Posted: the company selection runs once the click has returned.
        EXPECT_TRUE(menu->find(QStringLiteral("m_cambiardeempresa"))->activate());
        EXPECT_EQ(marco()->eventos, QStringList{"ue_mastersearch"});
        rt::Application::process_posted();
        EXPECT_EQ(marco()->eventos, (QStringList{"ue_mastersearch", "ue_seleccionar_empresa"}));
        // Neither item blanks the message text, unlike the document entry items, so the planted
        // "P" survives both events.
        EXPECT_EQ(rt::Application::instance().message().string_parm, QStringLiteral("P"));
    }
}

TEST_F(AccionesDeOperacion, APlainOpenAgainBringsTheWindowForwardAndAChartOpensAnotherSheet)
{
    rt::MenuItem* notas = opcion(QStringLiteral("m_notas"));
    notas->activate();
    rt::Window* primera = rt::Window::find_open(QStringLiteral("w_notas"));
    ASSERT_NE(primera, nullptr);
    opcion(QStringLiteral("m_conciliaciones"))->activate();
    notas->activate();
    // Three activations give two openings: w_notas, then w_reconciliacion, and the third finds
    // w_notas already open. Opening the other window in between takes the front place away from
    // w_notas, so that bringing it forward has an effect to check.
    EXPECT_EQ(aperturas().size(), 2) << "no second w_notas";
    EXPECT_EQ(rt::Window::find_open(QStringLiteral("w_notas")), primera);
    // Activation may arrive from the window system some time after the call, so the check polls
    // for up to 2000 ms instead of reading the active window once.
    EXPECT_TRUE(User::wait_until([&] { return QApplication::activeWindow() == primera->widget()->window(); }, 2000))
        << "brought forward";

    // A chart differs from a plain window: two activations must leave two sheets of the same
    // class, not one brought forward.
    for (int vez = 0; vez < 2; ++vez)
        opcion(QStringLiteral("m_gráficadegastos"))->activate();
    QStringList hojas;
    for (rt::Window* w : marco()->sheets())
        hojas.append(w->class_name());
    EXPECT_EQ(hojas, (QStringList{"wr_saldos_grafica_gastos", "wr_saldos_grafica_gastos"}));
    EXPECT_EQ(marco()->of_hojas_abiertas(), 2);
}

// Takes a window class out of the registry, chooses its item and expects a message box, a log line
// with the class name and an unchanged menu. One case is a plain window and the other a sheet, and
// the text shown to the user differs between them.
TEST_F(AccionesDeOperacion, AnUnknownWindowClassIsReportedAndTheMenuStaysAsItWas)
{
    // The Qt message handler is a plain function pointer, so the lambda cannot capture and needs a
    // list with static storage. A static list also outlives the test, hence the clear when the
    // test starts.
    static QStringList errores;
    errores.clear();
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        errores.append(m);
    });
    auto& registro = rt::ClassRegistry::instance();
    const struct {
        const char* opcion;
        const char* clase;
        const char* texto;
    } casos[] = {{"m_cierreanual", "w_cierre_anual", "Esta ventana todavía no está disponible."},
                 {"m_gráficadegastos", "wr_saldos_grafica_gastos", "Este reporte todavía no está disponible."}};
    // Taken once before the first case, so both cases are held to the same description and a
    // change left by the first would also show in the second.
    const QString antes = describir(*marco()->menu());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        const QString clase = QString::fromLatin1(c.clase);
        // The factory is kept so that the class can be registered again after the case. Without it
        // the class would remain unknown to whatever opens it next.
        const rt::ClassRegistry::Factory fabrica = registro.find(clase);
        registro.unregister_class(clase);
        errores.clear();
        aperturas().clear();
        {
            // The user is told, not only the log.
            rt::testing::Answers usuario;
            usuario.box(QString::fromUtf8(c.texto), 1);
            // activate answers true although no window opens: the item did run, and the failure is
            // told through the box and the log.
            EXPECT_TRUE(opcion(QString::fromUtf8(c.opcion))->activate());
            ASSERT_EQ(usuario.boxes().size(), 1);
            EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Mensaje"));
        }
        registro.register_class(clase, fabrica);
        EXPECT_TRUE(aperturas().isEmpty());
        EXPECT_TRUE(errores.contains(QStringLiteral("error: No existe la clase \"%1\"").arg(clase))) << errores.join(u'\n').toStdString();
        EXPECT_EQ(describir(*marco()->menu()), antes);
        // For the chart this shows that a failed opening leaves no empty sheet behind in the
        // frame.
        EXPECT_EQ(marco()->of_hojas_abiertas(), 0);
    }
    qInstallMessageHandler(anterior);
}

// Presses each key first without a company and then with one, and compares all that was reached
// with a single expected name. F3 gives an empty list without a company and
// "w_documentos_contables" with one, while Ctrl+E and Alt+3 give their name in both rounds.
TEST_F(AccionesDeOperacion, ShortcutsWithAndWithoutACompany)
{
    const struct {
        const char* atajo;
        int tecla;
        Qt::KeyboardModifiers modificadores;
        const char* abre; // the window or frame event it reaches; empty: the key does nothing without a company
        bool sin_empresa;
    } casos[] = {
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, "ue_seleccionar_empresa", true},
        {"F3", Qt::Key_F3, Qt::NoModifier, "w_documentos_contables", false},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, "w_consulta_tipos_de_documento", false},
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, "w_consulta_rapida_de_documentos", false},
        {"Ctrl+I", Qt::Key_I, Qt::ControlModifier, "ue_mastersearch", false},
        {"Alt+1", Qt::Key_1, Qt::AltModifier, "w_tablero_resultados", false},
        {"Alt+2", Qt::Key_2, Qt::AltModifier, "w_tablero_cuenta_contable", false},
        {"Alt+3", Qt::Key_3, Qt::AltModifier, "w_tablero_notas_empresas", true},
    };
    for (bool con_empresa : {false, true}) {
        empresa(con_empresa);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.atajo) + (con_empresa ? " with a company" : " without a company"));
            aperturas().clear();
            marco()->eventos.clear();
            User::key(*marco(), c.tecla, c.modificadores);
            // Ctrl+E posts its event, so without this call the list would still be empty when it
            // is read.
            rt::Application::process_posted();
            // Frame events and opened windows go into one list, so a key that reached two things,
            // or the wrong kind of thing, fails the same comparison.
            QStringList alcanzado = marco()->eventos;
            for (const Apertura& a : aperturas())
                alcanzado.append(a.clase);
            EXPECT_EQ(alcanzado, (con_empresa || c.sin_empresa) ? QStringList{QString::fromLatin1(c.abre)} : QStringList{});
            marco()->cerrar_las_demas();
        }
    }
}

// Opens three equal sheets and applies the five arrangements one after another, comparing the
// sheets' rectangles with the free area of the frame. The arrangements share the same sheets, so
// each starts from the layout the previous one left.
TEST_F(AccionesDeOperacion, TheFiveArrangementsOnThreeSheets)
{
    // Room for the three icons in one row.
    marco()->main_window()->resize(1200, 800);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(marco()->of_abrir_ventana(QStringLiteral("w_hoja_de_menu")), 1);
    rt::Application::process_posted();
    // This list is kept for the whole test, so index i means the same sheet in every later check
    // even if the stacking order changes.
    const QList<rt::Window*> hojas = marco()->sheets();
    ASSERT_EQ(hojas.size(), 3);
    // Sheet geometry is relative to the viewport of the MDI area, so the viewport's own rectangle
    // can be compared with it directly.
    const QRect area = marco()->mdi_area()->viewport()->rect();
    ASSERT_FALSE(area.isEmpty());
    auto marcos = [&] {
        QList<QRect> out;
        for (rt::Window* h : hojas)
            out.append(h->sub_window()->geometry());
        return out;
    };
    // Disabled in every menu: the tests fire the command itself.
    auto arreglar = [&](const char* opcion) {
        // The command is looked up in the frame's current menu. activate must refuse it because it
        // is disabled, and trigger_event then runs its script without that check.
        rt::MenuItem* item = opcion ? marco()->menu()->find(QString::fromLatin1(opcion)) : nullptr;
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->activate()) << "disabled";
        item->trigger_event(QStringLiteral("clicked"));
    };

    arreglar("m_tilevertical");
    QList<QRect> m = marcos();
    // QRect::right() is left + width - 1, so a neighbour that touches starts at right() + 1: a
    // sheet at left 0 and 400 wide has right() 399, and the next begins at 400.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i].top(), area.top());
        EXPECT_EQ(m[i].height(), area.height());
        EXPECT_EQ(m[i].left(), i == 0 ? area.left() : m[i - 1].right() + 1) << "side by side, in opening order";
    }
    // Catches pixels lost in the division: an area 1000 wide cut into three sheets of 333 would
    // end one pixel short.
    EXPECT_EQ(m[2].right(), area.right());

    arreglar("m_tilehorizontal");
    m = marcos();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i].left(), area.left());
        EXPECT_EQ(m[i].width(), area.width());
        EXPECT_EQ(m[i].top(), i == 0 ? area.top() : m[i - 1].bottom() + 1) << "stacked, in opening order";
    }
    EXPECT_EQ(m[2].bottom(), area.bottom());

    // The middle sheet is made active, because with the last one opened on top the later check
    // could pass even if the command changed the active sheet.
    hojas[1]->bring_to_top();
    arreglar("m_layer");
    for (const QRect& r : marcos())
        EXPECT_EQ(r, area) << "each sheet fills the area";
    EXPECT_EQ(marco()->active_sheet(), hojas[1]) << "the active sheet stays on top";

    arreglar("m_cascade");
    m = marcos();
    // Sorting by left edge keeps the check free of which sheet comes first in the cascade. It then
    // asks that each step to the right is also a step down.
    std::sort(m.begin(), m.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(m[i].left(), m[i - 1].left());
        EXPECT_GT(m[i].top(), m[i - 1].top());
    }

    // The icon arrangement concerns minimised sheets, so all three are minimised first. From here
    // their geometry is that of the icons.
    for (rt::Window* h : hojas)
        h->sub_window()->showMinimized();
    arreglar("m_arrangeicons");
    m = marcos();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i].bottom(), area.bottom()) << "along the bottom";
        EXPECT_EQ(m[i].left(), i == 0 ? area.left() : m[i - 1].right() + 1);
    }
}
