/*
 * Drives a report viewer window inside a frame window with simulated clicks, keys and resizes,
 * then checks what comes out: zoom, pages, files, boxes, logged events. The fixture builds the
 * frame anew for each test and resets the static settings of the test report, which a test changes
 * before it opens a report. Much of the viewer's work is posted, so tests call process_posted
 * after an action or a close before they go on. Dialogs are answered by an Answers object that
 * must exist before the action that opens them. The slow-query tests act from a timer instead,
 * because the retrieve keeps the test function waiting.
 */
#include "app/globals.h"
#include "core/Application.h"
#include "core/FunctionRegistry.h"
#include "core/MessageObject.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"
#include "dw/view/DwLayout.h"
#include "platform/Help.h"
#include "reportes_de_prueba.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones_reportes.h"
#include "support/accesibilidad.h"
#include "support/consulta_lenta.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "support/registro_de_prueba.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"
#include "win/Keyboard.h"
#include "win/PrinterSetup.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

using rt::testing::User;

namespace {

// Shared ground for the tests: a fake desktop that records what is opened and copied, and one
// frame in which the reports open as sheets. The frame is handed over to the window system, so the
// fixture keeps just a weak reference and asks marco() whether it is still there.
class VisorDeReportesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, since the tests open windows by class name.
        registrar_clases_de_prueba();
        Bitacora::de_la_prueba().limpiar();
        // These settings are static and outlive a test, so values left by one test would otherwise
        // decide how the next one's reports open.
        w_zudevirare_reporte::si_ultimo_zoom = 0;
        w_reporte_de_prueba::filas = 12;
        w_reporte_de_prueba::con_ayuda = false;
        w_reporte_de_prueba::titulo = QStringLiteral("Saldos de prueba");
        marco_ = static_cast<w_marco_de_reportes*>(rt::Window::open_instance(std::make_unique<w_marco_de_reportes>()));
        // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
        // checks marco() again.
        ASSERT_NE(marco(), nullptr);
        // The sizes expected of a report are worked out from the frame's, so the frame gets a
        // fixed size to begin with.
        marco()->resize(6000, 3600);
        rt::Application::process_posted();
    }
    void TearDown() override
    {
        // A test that stops on a fatal assertion never reaches its own close of this panel, so it
        // is looked up here and closed if still open.
        if (rt::Window* lateral = rt::Window::find_open(QStringLiteral("w_mensajes")))
            lateral->close();
        if (w_marco_de_reportes* m = marco())
            m->close();
        // Lets the work posted by the closes finish while the frame's test is still running, so
        // that none of it reaches the next test.
        rt::Application::process_posted();
    }

    w_marco_de_reportes* marco() const { return marco_.get(); }

    // Opens a report class through the frame, as its menu item does.
    // A sheet in its own size, as a report window is placed when the frame does not layer it.
    w_zudevirare_reporte* abrir_sin_capas()
    {
        // The cast gives null both when nothing opened and when the window is of another class, so
        // callers check the result before using it.
        return dynamic_cast<w_zudevirare_reporte*>(
            rt::Window::open_sheet(QStringLiteral("w_reporte_de_prueba"), marco(), {}, rt::ArrangeOpen::Original));
    }
    // Opens a report by class name through the frame and returns the last sheet in the frame's
    // list, taken to be the one just opened. Returns null if there is no sheet or the last one is
    // not a viewer. The check on the result is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    w_zudevirare_reporte* abrir(const QString& clase = QStringLiteral("w_reporte_de_prueba"))
    {
        EXPECT_EQ(marco()->of_abrir_ventana(clase), 1);
        const QList<rt::Window*> hojas = marco()->sheets();
        return hojas.isEmpty() ? nullptr : dynamic_cast<w_zudevirare_reporte*>(hojas.last());
    }
    // Slots count from 1, in the order of the command list in the bar's test: 1 retrieves, 17
    // closes.
    static u_boton_imagen* boton(w_zudevirare_reporte& r, int n) { return r.uo_botones()->boton(n); }
    static QString zoom(w_zudevirare_reporte& r)
    {
        return r.dw_1()->describe(QStringLiteral("DataWindow.Print.preview.zoom"));
    }
    // Returned by reference, so that tests can clear the log between rounds and their scripts can
    // append to it.
    static QStringList& eventos() { return Bitacora::de_la_prueba().eventos; }

    // A member, so it is in place before SetUp opens the frame and lasts until after TearDown has
    // closed it.
    rt::testing::FakeDesktop escritorio_;
    rt::WeakRef<w_marco_de_reportes> marco_;
};

// Each round closes one report at a given zoom and checks the zoom of the next one opened. The
// limit is 50: after a close at 49 the static holds 49 but the next report opens at 100, while a
// close at 50 is kept and opens at 50. A high value such as 250 is carried over unchanged.
TEST_F(VisorDeReportesTest, TheReportOpensInPreviewWithRulersAtTheZoomOfTheReportClosedLast)
{
    struct Caso {
        int cerrado_a;
        const char* abre_a;
    };
    // 0 stands for no report closed yet.
    const Caso casos[] = {{0, "100"}, {49, "100"}, {50, "50"}, {250, "250"}, {75, "75"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cerrado_a);
        // The close that ends a round stores a zoom too, so each round starts again from none
        // stored.
        w_zudevirare_reporte::si_ultimo_zoom = 0;
        if (c.cerrado_a > 0) {
            w_zudevirare_reporte* antes = abrir();
            antes->dw_1()->modify(QStringLiteral("datawindow.print.preview.zoom=%1").arg(c.cerrado_a));
            antes->close();
            rt::Application::process_posted();
            EXPECT_EQ(w_zudevirare_reporte::si_ultimo_zoom, c.cerrado_a);
        }
        w_zudevirare_reporte* r = abrir();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(zoom(*r), QString::fromLatin1(c.abre_a));
        EXPECT_EQ(r->sle_zoom()->text(), QString::fromLatin1(c.abre_a) + u'%');
        EXPECT_EQ(r->dw_1()->describe(QStringLiteral("datawindow.print.preview")), QStringLiteral("yes"));
        EXPECT_EQ(r->dw_1()->describe(QStringLiteral("datawindow.print.preview.rulers")), QStringLiteral("yes"));
        // Checked with the report still open: in the round with 49 the stored value must already
        // have been replaced by now, not merely ignored.
        EXPECT_GE(w_zudevirare_reporte::si_ultimo_zoom, 50) << "a value below 50 is replaced on construction";
        r->close();
        rt::Application::process_posted();
    }
}

// Starts from 65 so that a key that did nothing would show. Both the preview's own zoom and the
// text of the zoom box have to follow the chord.
TEST_F(VisorDeReportesTest, CtrlZeroOnTheReportBringsTheZoomBackTo100)
{
    w_zudevirare_reporte* r = abrir();
    r->dw_1()->modify(QStringLiteral("datawindow.print.preview.zoom=65"));
    User::key(*r->dw_1(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoom(*r), QStringLiteral("100"));
    EXPECT_EQ(r->sle_zoom()->text(), QStringLiteral("100%"));
    // The first chord left the zoom at 100, where a wrongly accepted Ctrl+Alt+0 would go
    // unnoticed, so it is moved away again.
    r->dw_1()->modify(QStringLiteral("datawindow.print.preview.zoom=65"));
    User::key(*r->dw_1(), Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(zoom(*r), QStringLiteral("65")) << "Ctrl+Alt+0 is no chord";
    r->close();
    rt::Application::process_posted();
}

// The screen width decides the size and the fate of the side panel, with 1024 still counted as
// narrow and 1025 as wide. For a frame 6000 wide that gives a report 5900 wide on the narrow
// screen and 3500 on the wide one. The panel is minimised only when the screen is narrow and the
// panel is open.
TEST_F(VisorDeReportesTest, TheWindowTakesTheFrameSizeAndMinimisesTheSidePanelOnNarrowScreens)
{
    struct Caso {
        int pantalla;
        bool panel_abierto;
        bool minimiza;
    };
    const Caso casos[] = {{1024, true, true}, {1024, false, false}, {1025, true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 px, panel %2").arg(c.pantalla).arg(c.panel_abierto).toStdString());
        // Has to come before the report is opened: its size and the state of the panel are already
        // settled when abrir_sin_capas returns.
        escritorio_.set_screen(c.pantalla, 768);
        rt::Window* panel = c.panel_abierto ? rt::Window::open(QStringLiteral("w_mensajes"), marco()) : nullptr;
        w_zudevirare_reporte* r = abrir_sin_capas();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->x(), 0);
        EXPECT_EQ(r->y(), 0);
        EXPECT_EQ(r->width(), c.pantalla <= 1024 ? marco()->width() - 100 : marco()->width() - 2500);
        // The flag belongs to the report and stays false when there was no panel to minimise, even
        // on a narrow screen.
        EXPECT_EQ(r->ib_ventana_minimizada, c.minimiza);
        if (panel) {
            EXPECT_EQ(panel->window_state(), c.minimiza ? rt::WindowState::Minimized : rt::WindowState::Normal);
        }
        r->close();
        rt::Application::process_posted();
        if (panel) {
            EXPECT_EQ(panel->window_state(), rt::WindowState::Normal) << "given back by the report that minimised it";
            panel->close();
            rt::Application::process_posted();
        }
    }

    // Two reports in turn: each minimises the panel, and the first one closed gives it back
    // although the second is still open.
    escritorio_.set_screen(1024, 768);
    rt::Window* panel = rt::Window::open(QStringLiteral("w_mensajes"), marco());
    w_zudevirare_reporte* primero = abrir_sin_capas();
    w_zudevirare_reporte* segundo = abrir_sin_capas();
    ASSERT_TRUE(primero && segundo);
    // The second report sets its flag as well, although the panel was already minimised when it
    // opened. The flag therefore does not tell which report minimised the panel first.
    EXPECT_TRUE(primero->ib_ventana_minimizada && segundo->ib_ventana_minimizada);
    primero->close();
    rt::Application::process_posted();
    EXPECT_EQ(panel->window_state(), rt::WindowState::Normal);
    segundo->close();
    panel->close();
    rt::Application::process_posted();
}

// A frame 4000 wide less the usual 2500 leaves 1500 for the report. The bar's own width is the
// lower bound that has to win over that figure when the bar is wider.
TEST_F(VisorDeReportesTest, OnAWideScreenTheWindowIsNeverNarrowerThanItsBar)
{
    escritorio_.set_screen(1280, 800);
    marco()->resize(4000, 3000);
    w_zudevirare_reporte* r = abrir_sin_capas();
    EXPECT_GE(r->width(), r->uo_botones()->width());
    r->close();
    rt::Application::process_posted();
}

TEST_F(VisorDeReportesTest, ResizingLinesTheZoomBoxUpWithTheReportAndTheLabelsBesideIt)
{
    w_zudevirare_reporte* r = abrir();
    // Two sizes in turn on the same window show that the layout is worked out at each resize and
    // not just at opening.
    for (const QSize tam : {QSize(3600, 2400), QSize(5200, 3000)}) {
        r->resize(tam.width(), tam.height());
        rt::DataWindow& dw = *r->dw_1();
        QWidget* zoom = r->sle_zoom();
        // The expected figures come from the window's own width and height, not from tam, so they
        // hold whatever size the window really took. A report 3600 wide has a report area of 3500.
        EXPECT_EQ(dw.width(), r->width() - 100);
        EXPECT_EQ(dw.height(), r->height() - r->uo_botones()->height() - 200);
        const QRect z = zoom->geometry();
        // Positions are compared in widget pixels while the windows are sized in the program's own
        // units, so one pixel is allowed for rounding.
        EXPECT_NEAR(z.right(), dw.widget()->geometry().right(), 1);
        const QRect l = r->st_billboard()->geometry();
        EXPECT_EQ(l.top(), z.top());
        EXPECT_EQ(l.height(), z.height());
        // From left to right the order is bookmark indicator, label, zoom box, with no overlap
        // between neighbours.
        EXPECT_LT(l.right(), z.left());
        EXPECT_LT(r->r_marcador()->widget()->geometry().right(), l.left());
    }
    EXPECT_FALSE(r->r_marcador()->is_visible()) << "the bookmark indicator starts hidden";
    EXPECT_FALSE(r->dw_2()->is_visible());
    EXPECT_FALSE(r->dw_3()->is_visible());
    r->close();
    rt::Application::process_posted();
}

// The apostrophe is the hard case: in a property expression that quotes its value with apostrophes
// it would end the name early. The whole title has to come back from the property.
TEST_F(VisorDeReportesTest, ReportsKeepTheirTitleAndNameThePrintJobAfterIt)
{
    w_reporte_de_prueba::titulo = QStringLiteral("Cuentas de O'Brien");
    w_zudevirare_reporte* r = abrir();
    rt::Application::process_posted();
    EXPECT_EQ(r->title(), QStringLiteral("Cuentas de O'Brien")) << "no \":n\" as other sheets";
    EXPECT_EQ(r->dw_1()->describe(QStringLiteral("datawindow.print.documentname")), QStringLiteral("Cuentas de O'Brien"));
    r->close();
    rt::Application::process_posted();
}

TEST_F(VisorDeReportesTest, ShiftDoubleClickOnTheBackgroundShowsTheClassName)
{
    w_zudevirare_reporte* r = abrir();
    // Five pixels in from the bottom right corner, in the margin that the layout leaves around the
    // report area, so the click meets the window and no control.
    const QPoint fondo(r->widget()->width() - 5, r->widget()->height() - 5);
    User::double_click(r->widget(), fondo);
    EXPECT_EQ(escritorio_.clipboard(), QString()) << "without Shift nothing happens";
    {
        rt::testing::Answers respuestas;
        // Queued before the double click, since the box is opened and answered while that click is
        // being handled.
        respuestas.box(QStringLiteral("w_reporte_de_prueba"), 1);
        // Shift is held through the keyboard state rather than passed with the click. It has to be
        // released again, or later clicks would count as made with Shift.
        rt::Keyboard::press(rt::Keyboard::Shift);
        User::double_click(r->widget(), fondo);
        rt::Keyboard::release(rt::Keyboard::Shift);
        ASSERT_EQ(respuestas.boxes().size(), 1);
        EXPECT_EQ(respuestas.boxes()[0].title, QStringLiteral("Ventana"));
    }
    EXPECT_EQ(escritorio_.clipboard(), QStringLiteral("w_reporte_de_prueba"));
    r->close();
    rt::Application::process_posted();
}

// Slots 1 to 17 hold commands, 18 to 20 stay empty, and slot 10, the help, is filled only for a
// report that has help. Without help slot 10 is left blank and the others keep their places, so
// printing is slot 11 either way.
TEST_F(VisorDeReportesTest, TheBarHoldsTheCommandsWithTheirTipsAndTheHelpButtonOnlyWhenAsked)
{
    // Slot n is entry n - 1. The names are compared letter by letter, so the capital in ue_Lineas
    // counts.
    const QStringList eventos = {"ue_recuperar", "ue_salvar", "ue_filtrar", "ue_ordenar", "ue_zoom", "ue_marcador",
                                 "ue_Lineas", "ue_excel", "ue_copy_data", "ue_help", "ue_imprimir", "ue_pdf",
                                 "ue_gofirst", "ue_goprev", "ue_gonext", "ue_golast", "ue_cerrar"};
    for (bool ayuda : {false, true}) {
        SCOPED_TRACE(ayuda);
        // Set before opening, because the bar is filled while the report opens.
        w_reporte_de_prueba::con_ayuda = ayuda;
        w_zudevirare_reporte* r = abrir();
        for (int n = 1; n <= 20; ++n) {
            SCOPED_TRACE(n);
            const bool lleno = n <= 17 && (n != 10 || ayuda);
            // isVisibleTo asks about the button relative to the report's widget, so the answer
            // does not depend on whether the windows around it are on screen.
            EXPECT_EQ(boton(*r, n)->isVisibleTo(r->widget()), lleno);
            EXPECT_EQ(r->uo_botones()->entrada(n)->evento, lleno ? eventos[n - 1] : QString());
        }
        EXPECT_EQ(boton(*r, 6)->toolTip(), QStringLiteral("Marcador.  Poner marcador en líneas seleccionadas"));
        EXPECT_EQ(boton(*r, 3)->toolTip(), QStringLiteral("ZudavoDariv. Imponer filtros al reporte para mostrar las "
                                                           "líneas que cumplen con un criterio"));
        EXPECT_EQ(boton(*r, 9)->toolTip(),
                  QStringLiteral("Copiar datos al clipboard/portapapeles. Exportar vía copiar y pegar (Copy)"));
        EXPECT_EQ(boton(*r, 16)->toolTip(), QStringLiteral("Última página"));
        User::click(boton(*r, 17));
        rt::Application::process_posted();
        // The pointer is just compared with the open sheets and not followed, as the report may be
        // gone by now.
        EXPECT_FALSE(marco()->sheets().contains(r)) << "slot 17 closes the report";
    }
}

// One table for the keys, sent to the report and to the window with the focus elsewhere.
TEST_F(VisorDeReportesTest, KeysReachTheirCommandsOnTheReportAndOnTheWindow)
{
    // One key press with the events it must log. The window's list is read only when igual is
    // false; otherwise the report's list holds for both places.
    struct Caso {
        const char* nombre;
        int tecla;
        Qt::KeyboardModifiers mods;
        QStringList en_reporte;
        QStringList en_ventana; // when it differs
        bool igual = true;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrl_alt = Qt::ControlModifier | Qt::AltModifier;
    // Ctrl with a digit reaches the bar slot of that number, and Ctrl+Alt with 1 or 2 reaches
    // slots 11 and 12; Ctrl+Alt+3 reaches nothing. Shift does not disturb a Ctrl chord, but a
    // keypad digit is not taken for one. Ctrl+0 is the row that differs: on the report it resets
    // the zoom and logs nothing, on the window it asks for help.
    const QList<Caso> casos = {
        {"F12", Qt::Key_F12, Qt::NoModifier, {"ue_imprimir"}, {}},
        {"Ctrl+F12", Qt::Key_F12, ctrl, {"ue_imprimir"}, {}},
        {"Shift+Alt+F12", Qt::Key_F12, Qt::ShiftModifier | Qt::AltModifier, {"ue_imprimir"}, {}},
        {"Ctrl+Q", Qt::Key_Q, ctrl, {"ue_cerrar"}, {}},
        {"Ctrl+Alt+Q", Qt::Key_Q, ctrl_alt, {"ue_cerrar"}, {}},
        {"Q", Qt::Key_Q, Qt::NoModifier, {}, {}},
        {"Ctrl+Alt+1", Qt::Key_1, ctrl_alt, {"ue_imprimir"}, {}},
        {"Ctrl+Alt+2", Qt::Key_2, ctrl_alt, {"ue_pdf"}, {}},
        {"Ctrl+Alt+3", Qt::Key_3, ctrl_alt, {}, {}},
        {"Alt+1", Qt::Key_1, Qt::AltModifier, {}, {}},
        {"Ctrl+1", Qt::Key_1, ctrl, {"ue_recuperar"}, {}},
        {"Ctrl+Shift+4", Qt::Key_4, ctrl | Qt::ShiftModifier, {"ue_ordenar"}, {}},
        {"Ctrl+5", Qt::Key_5, ctrl, {"ue_zoom"}, {}},
        {"Ctrl+8", Qt::Key_8, ctrl, {"ue_excel"}, {}},
        {"Ctrl+9", Qt::Key_9, ctrl, {"ue_copy_data"}, {}},
        {"Ctrl+keypad 1", Qt::Key_1, ctrl | Qt::KeypadModifier, {}, {}},
        {"Ctrl+0", Qt::Key_0, ctrl, {}, {"ue_help"}, false},
    };
    for (bool ayuda : {false, true}) {
        w_reporte_de_prueba::con_ayuda = ayuda;
        // This class logs the commands instead of carrying them out. A logged ue_cerrar leaves the
        // report open, which lets one report serve all the rows.
        w_zudevirare_reporte* r = abrir(QStringLiteral("w_reporte_grabador"));
        ASSERT_NE(r, nullptr);
        for (const Caso& c : casos) {
            for (bool en_ventana : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromLatin1(c.nombre), en_ventana ? "en la ventana" : "en el reporte",
                                      ayuda ? "con ayuda" : "sin ayuda")
                                 .toStdString());
                eventos().clear();
                if (en_ventana)
                    User::key(r->sle_zoom(), c.tecla, c.mods);
                else
                    User::key(*r->dw_1(), c.tecla, c.mods);
                rt::Application::process_posted();
                QStringList esperado = en_ventana && !c.igual ? c.en_ventana : c.en_reporte;
                // Without a help button Ctrl+0 on the window has to log nothing at all, so the
                // event is taken out of the expected list.
                if (!ayuda)
                    esperado.removeAll(QStringLiteral("ue_help"));
                EXPECT_EQ(eventos(), esperado);
            }
        }
        r->close();
        rt::Application::process_posted();
    }
}

// Tells commands that run inside the click from those posted to run after it, by looking at the
// log once right after the click and once after process_posted.
TEST_F(VisorDeReportesTest, PrintSaveAndPdfRunAfterTheClickZoomAndSortWithinIt)
{
    w_zudevirare_reporte* r = abrir();
    for (const char* e : {"ue_salvar", "ue_imprimir", "ue_zoom", "ue_ordenar", "ue_pdf", "ue_recuperar"}) {
        const QString nombre = QString::fromLatin1(e);
        // Replaces the report's own scripts with ones that log the name, and add " ocupado" if the
        // busy flag was up when they ran. They hold a plain pointer to the report, so the report
        // must stay open for as long as they can run.
        r->dw_1()->set_script(nombre, [nombre, r](const rt::Args&) {
            eventos() << nombre + (r->ib_ocupado ? QStringLiteral(" ocupado") : QString());
            return rt::Value();
        });
    }
    struct Caso {
        int boton;
        bool durante_el_clic;
        const char* evento;
    };
    // Retrieve last: its stand-in here does not clear the busy flag as the retrieve does.
    const Caso casos[] = {{2, false, "ue_salvar"}, {11, false, "ue_imprimir"}, {12, false, "ue_pdf"},
                          {5, true, "ue_zoom"}, {4, true, "ue_ordenar"}, {1, false, "ue_recuperar ocupado"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.evento);
        eventos().clear();
        User::click(boton(*r, c.boton));
        // Nothing logged yet means the command was posted; one entry means it ran within the
        // click. Retrieve shows more: the flag is already up when its posted event runs, hence
        // "ue_recuperar ocupado".
        EXPECT_EQ(eventos().size(), c.durante_el_clic ? 1 : 0);
        rt::Application::process_posted();
        // Compares the whole list, so a command that ran twice fails as well.
        EXPECT_EQ(eventos(), QStringList{QString::fromLatin1(c.evento)});
    }
    r->close();
    rt::Application::process_posted();
}

TEST_F(VisorDeReportesTest, PagingMovesThroughThePreviewPages)
{
    struct Caso {
        int filas;
        QStringList botones_y_pagina; // "button:page expected", L the page of the last row
    };
    // Buttons 13 to 16 go to the first, previous, next and last page. With 12 rows every step ends
    // on page 1. With 1200 rows the path is 2, 3, back to 2, first, previous again without leaving
    // page 1, then last.
    const Caso casos[] = {
        {12, {"16:L", "15:1", "14:1", "13:1"}},
        {1200, {"15:2", "15:3", "14:2", "13:1", "14:1", "16:L"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filas);
        w_reporte_de_prueba::filas = c.filas;
        w_zudevirare_reporte* r = abrir();
        rt::DataWindow& dw = *r->dw_1();
        const int paginas = dw.page_count();
        // The last button is measured against the page of the last row, which may come before the
        // final page when something is printed after the rows.
        const QString ultima = dw.describe(QStringLiteral("Evaluate('page()', %1)").arg(c.filas));
        EXPECT_EQ(r->paginas(), QString::number(paginas));
        if (c.filas == 1200) {
            // Makes sure there are pages 2 and 3 for the steps to reach.
            EXPECT_GE(paginas, 40);
        }
        for (const QString& paso : c.botones_y_pagina) {
            SCOPED_TRACE(paso.toStdString());
            // A step such as "15:2" splits at the colon into button 15 and expected page 2.
            User::click(boton(*r, paso.section(u':', 0, 0).toInt()));
            const QString esperada = paso.section(u':', 1) == u"L" ? ultima : paso.section(u':', 1);
            EXPECT_EQ(QString::number(dw.current_page()), esperada);
            EXPECT_EQ(r->pagina(), esperada);
        }
        // Past the end the report stays on its last page.
        User::click(boton(*r, 15));
        // Two clicks cover the way from the last row's page to the final page; a third must then
        // change nothing.
        User::click(boton(*r, 15));
        const int al_final = dw.current_page();
        User::click(boton(*r, 15));
        EXPECT_EQ(dw.current_page(), al_final);
        // Where paging stops has to agree with the count taken before the first click.
        EXPECT_EQ(al_final, paginas);
        r->close();
        rt::Application::process_posted();
    }
}

// The pages are counted between the program's events: until the count is whole the viewer says
// "…", then the count, which is the PDF's.
TEST_F(VisorDeReportesTest, ThePageCountShowsOnceCountedAndIsThePdfs)
{
    w_reporte_de_prueba::filas = 1200;
    w_zudevirare_reporte* r = abrir();
    rt::DataWindow& dw = *r->dw_1();
    dw.changed(); // laid out anew: nothing counted past the page shown
    r->of_pagina_actual();
    // These checks must come before anything runs the event loop, because the counting goes on
    // there and could finish.
    EXPECT_FALSE(dw.page_count_known());
    EXPECT_EQ(r->paginas(), QStringLiteral("…"));
    EXPECT_EQ(r->pagina(), QStringLiteral("1"));
    // Runs the event loop until the count is complete, and fails the test if that never happens.
    ASSERT_TRUE(User::wait_until([&] { return dw.page_count_known(); }));
    const int pdf = dw.paged_layout()->page_count();
    EXPECT_GE(pdf, 40);
    EXPECT_EQ(r->paginas(), QString::number(pdf)) << "the count follows without a scroll";
    EXPECT_EQ(dw.page_count(), pdf);
    r->close();
    rt::Application::process_posted();
}

// The popup is set up with the report, its report control, the user, the window's class name and
// the name of the report definition, in that order. It must also be destroyed by the time the
// click returns.
TEST_F(VisorDeReportesTest, TheZudavoDarivPopupGetsItsFiveArgumentsAndGoesAfterShowing)
{
    qz::gs_usuario = QStringLiteral("contador");
    w_zudevirare_reporte* r = abrir();
    bool visto = false;
    // Arranged before the click, because the popup opens and closes while the click is being
    // handled; there is no moment afterwards at which it could be answered.
    User::choose_in_popup(QString(), [&] { visto = true; });
    User::click(boton(*r, 3));
    EXPECT_TRUE(visto);
    ASSERT_EQ(eventos(), (QStringList{QStringLiteral("of_preparar"), QStringLiteral("popup destruido")}))
        << "set up, shown, and gone once its display returned";
    // value(0) gives an empty argument list if nothing was logged, so the size check fails cleanly
    // instead of reading past the end.
    const rt::Args a = Bitacora::de_la_prueba().argumentos.value(0);
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a[0].to_object(), r);
    EXPECT_EQ(a[1].to_object(), r->dw_1());
    EXPECT_EQ(a[2].string_or(), QStringLiteral("contador"));
    EXPECT_EQ(a[3].string_or(), QStringLiteral("w_reporte_de_prueba"));
    EXPECT_EQ(a[4].string_or(), QStringLiteral("d_prueba_reporte"));
    r->close();
    rt::Application::process_posted();
}

// Each case asks for a PDF in its own way and checks three things: whether the file exists,
// whether it was opened, and whether the log reports a failure. Shift alone saves without opening;
// Ctrl+Shift opens, as no key at all does.
TEST_F(VisorDeReportesTest, PdfIsOpenedUnlessShiftAloneWasHeldAndAFailureLeavesNoFile)
{
    QTemporaryDir dir;
    struct Caso {
        const char* nombre;
        // How the PDF is asked for: the button with some keys held, or the keyboard chord.
        std::function<void(w_zudevirare_reporte&)> pedir;
        QString archivo; // empty: cancelled
        bool escrito;
        bool abierto;
    };
    // Builds the action for a case: clic(m) returns a function that clicks slot 12 with the
    // modifiers m held.
    const auto clic = [](Qt::KeyboardModifiers m) {
        return [m](w_zudevirare_reporte& r) { User::click(r.uo_botones()->boton(12), User::k_middle, Qt::LeftButton, m); };
    };
    const QList<Caso> casos = {
        {"Shift", clic(Qt::ShiftModifier), dir.filePath("a.pdf"), true, false},
        {"sin teclas", clic(Qt::NoModifier), dir.filePath("b.pdf"), true, true},
        {"Ctrl+Shift", clic(Qt::ControlModifier | Qt::ShiftModifier), dir.filePath("c.pdf"), true, true},
        {"Ctrl+Alt+2", [](w_zudevirare_reporte& r) { User::key(*r.dw_1(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier); },
         dir.filePath("d"), true, true},
        {"cancelado", clic(Qt::NoModifier), QString(), false, false},
        {"carpeta que no existe", clic(Qt::NoModifier), dir.filePath("no/e.pdf"), false, false},
    };
    w_zudevirare_reporte* r = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The desktop's list grows over the whole test, so each case looks at the difference.
        const qsizetype abiertos = escritorio_.opened().size();
        {
            rt::testing::Answers respuestas;
            if (c.archivo.isEmpty())
                respuestas.cancel_file();
            else
                respuestas.file(c.archivo);
            // A failure is a file that was chosen but could not be written, as in the folder that
            // does not exist. A cancel has no file and is not one.
            const bool falla = !c.archivo.isEmpty() && !c.escrito;
            // Starts collecting the log before the export is asked for, so its message is caught.
            RegistroDePrueba registro;
            c.pedir(*r);
            rt::Application::process_posted();
            EXPECT_TRUE(respuestas.boxes().isEmpty()) << "no box in the export";
            EXPECT_EQ(registro.text().contains(QStringLiteral("No se pudo guardar el PDF en %1").arg(c.archivo)), falla)
                << "a failure is said, never taken for saved; a cancel stays silent";
        }
        // A name without a suffix gets ".pdf" added: "d" is written as "d.pdf", while "a.pdf"
        // stays as it is.
        const QString escrito = c.archivo.isEmpty() || !QFileInfo(c.archivo).suffix().isEmpty() ? c.archivo
                                                                                                 : c.archivo + ".pdf";
        EXPECT_EQ(!escrito.isEmpty() && QFile::exists(escrito), c.escrito);
        EXPECT_EQ(escritorio_.opened().size() - abiertos, c.abierto ? 1 : 0);
    }
    // The four are a, b, c and d. Hidden files are listed too, so a temporary file left behind
    // under a dotted name would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no partial file left";

    // Saved, but no program takes PDFs: no box stops the user (the log says where it went).
    escritorio_.set_open_result(false);
    {
        rt::testing::Answers respuestas;
        respuestas.file(dir.filePath("f.pdf"));
        clic(Qt::NoModifier)(*r);
        rt::Application::process_posted();
        EXPECT_TRUE(respuestas.boxes().isEmpty());
    }
    escritorio_.set_open_result(true);
    EXPECT_TRUE(QFile::exists(dir.filePath("f.pdf")));

    // The export's own sheet (Legal), whatever paper the report prints on, carrying its text.
    QProcess info;
    // Reads the file through a separate program, so the result does not rest on the code that
    // wrote it. pdfinfo and pdftotext have to be installed for this test.
    info.start(QStringLiteral("pdfinfo"), {dir.filePath("b.pdf")});
    ASSERT_TRUE(info.waitForFinished());
    const QString del_pdf = QString::fromUtf8(info.readAllStandardOutput());
    // Legal is 8.5 by 14 inches; at 72 points to the inch that makes 612 by 1008.
    EXPECT_TRUE(del_pdf.contains(QStringLiteral("612 x 1008 pts"))) << del_pdf.toStdString();
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {dir.filePath("b.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished());
    const QString t = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(t.contains(QStringLiteral("Balance de saldos de prueba")));
    // The report has 12 rows by default, so finding the last one shows that the text runs to the
    // end.
    EXPECT_TRUE(t.contains(QStringLiteral("Cuenta 12")));
    r->close();
    rt::Application::process_posted();
}

TEST_F(VisorDeReportesTest, HelpOpensTheReportsPageOnlyWithTheHelpButton)
{
    QTemporaryDir dir;
    // Both an index and the report's own topic exist, so opening the topic shows that it was
    // chosen and not just the one page at hand.
    for (const char* pagina : {"index.html", "tema_31.html"}) {
        QFile f(dir.filePath(QString::fromLatin1(pagina)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>Ayuda</body></html>");
    }
    rt::Help::set_pages(dir.path());
    for (bool ayuda : {false, true}) {
        SCOPED_TRACE(ayuda);
        w_reporte_de_prueba::con_ayuda = ayuda;
        w_zudevirare_reporte* r = abrir();
        const qsizetype antes = escritorio_.opened().size();
        // Sent to the zoom box and not to the report, where Ctrl+0 resets the zoom instead of
        // asking for help.
        User::key(r->sle_zoom(), Qt::Key_0, Qt::ControlModifier);
        rt::Application::process_posted();
        ASSERT_EQ(escritorio_.opened().size() - antes, ayuda ? 1 : 0);
        if (ayuda) {
            EXPECT_TRUE(escritorio_.opened().last().endsWith(QStringLiteral("tema_31.html")));
        }
        r->close();
        rt::Application::process_posted();
    }
    // The folder is a setting shared by the whole program and is deleted with this test, so later
    // tests must not be left pointing at it.
    rt::Help::set_pages(QString());
}

TEST_F(VisorDeReportesTest, SortCancelledKeepsTheOrderAndSortChosenReorders)
{
    w_zudevirare_reporte* r = abrir();
    rt::DataWindow& dw = *r->dw_1();
    // Remembered before the cancelled sort, since the sort must leave this row first.
    const QString primera = dw.get_item_string(1, u"cuenta");
    {
        rt::testing::Answers respuestas;
        respuestas.cancel_sort();
        User::click(boton(*r, 4));
    }
    EXPECT_EQ(dw.get_item_string(1, u"cuenta"), primera);
    {
        rt::testing::Answers respuestas;
        respuestas.sort(QStringLiteral("cuenta D"));
        User::click(boton(*r, 4));
    }
    // "1.012" belongs to the last of the 12 rows, which a descending sort brings to the top. No
    // process_posted is needed, because sorting runs within the click.
    EXPECT_EQ(dw.get_item_string(1, u"cuenta"), QStringLiteral("1.012"));
    r->close();
    rt::Application::process_posted();
}

// The report prints only if the print window answers 1. An answer of 2, or a window closed without
// any answer, prints nothing. The frame's print command has to go through the same window as the
// button.
TEST_F(VisorDeReportesTest, PrintingFollowsThePrintWindowsAnswerAndTheFramesPrint)
{
    QTemporaryDir dir;
    struct Caso {
        const char* nombre;
        std::optional<double> respuesta; // none: closed without an answer
        bool por_el_marco;
        bool imprime;
    };
    const Caso casos[] = {{"1", 1.0, false, true}, {"2", 2.0, false, false}, {"ninguna", std::nullopt, false, false},
                          {"Imprimir del marco", 1.0, true, true}};
    w_zudevirare_reporte* r = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A file name for each case, so that its existence speaks for that case alone.
        const QString salida = dir.filePath(QString::fromLatin1(c.nombre) + ".pdf");
        // Makes the printer write to a PDF file, so the test needs no real device.
        rt::PrinterSetup::printer().setOutputFileName(salida);
        rt::testing::Answers respuestas;
        respuestas.drive(QStringLiteral("w_imprimir_reporte"), [&](rt::Window& w) {
            if (!c.respuesta) {
                w.close();
                return;
            }
            // The number goes into the message after the close, so that the value returned by the
            // close cannot overwrite it.
            w.close_with_return(QString());
            rt::Application::instance().message().double_parm = *c.respuesta;
        });
        if (c.por_el_marco) {
            // The frame's command is not told which report to print, so the report is brought to
            // the front first.
            r->bring_to_top();
            marco()->ue_imprimir_hoja();
        } else {
            User::click(boton(*r, 11));
        }
        rt::Application::process_posted();
        // The window must be shown exactly once in every case, including the one that starts from
        // the frame.
        EXPECT_EQ(respuestas.shown().size(), 1);
        EXPECT_EQ(QFile::exists(salida), c.imprime);
    }
    // The printer is shared, so it goes back to having no output file.
    rt::PrinterSetup::printer().setOutputFileName(QString());
    r->close();
    rt::Application::process_posted();
}

// The answer of the access window is compared exactly: lower case, a trailing space or an empty
// answer must not open the annex. When it is refused, the mode must keep the value it had before.
TEST_F(VisorDeReportesTest, OnlyTheExactMarkerOpensTheAnnexToAdd)
{
    struct Caso {
        const char* respuesta;
        bool abre;
    };
    const Caso casos[] = {{"$QRX$", true}, {"$qrx$", false}, {"$QRX$ ", false}, {"", false}};
    w_zudevirare_reporte* r = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        eventos().clear();
        // A value that the viewer does not set here, so any write to the mode shows up.
        r->is_modo_anexo = QStringLiteral("previo");
        {
            rt::testing::Answers respuestas;
            respuestas.respond(QStringLiteral("w_reporte_acceso"), QString::fromLatin1(c.respuesta));
            r->dw_1()->trigger_event(QStringLiteral("ue_anexo_agregar"));
        }
        rt::Application::process_posted();
        EXPECT_EQ(eventos().contains(QStringLiteral("w_reporte_anexo")), c.abre);
        EXPECT_EQ(r->is_modo_anexo, c.abre ? QStringLiteral("AGREGAR") : QStringLiteral("previo"));
    }
    // Consulting is triggered with no answers prepared, as it is not expected to ask for the
    // marker.
    r->dw_1()->trigger_event(QStringLiteral("ue_anexo_consultar"));
    rt::Application::process_posted();
    EXPECT_EQ(Bitacora::de_la_prueba().modo_anexo, QString());
    r->close();
    rt::Application::process_posted();
}

} // namespace

// A report the database is slow to answer: "Cancelar" in the progress box, or closing the
// report, stops the query at once; the report is left empty and says so, and retrieves again.
TEST_F(VisorDeReportesTest, ACancelWhileTheDatabasePreparesTheRowsLeavesTheReportEmpty)
{
    // The connection has to stand before the report asks for its rows, and it lasts until the test
    // ends.
    ConexionDePrueba conexion(TestDatabase::Content::Empty);
    struct Caso {
        const char* nombre;
        bool cerrar;
    } casos[] = {{"Cancelar en la caja de progreso", false}, {"cerrar el reporte", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Far longer than the 6000 ms allowed below, so a quick end can come only from the cancel
        // and not from the query finishing.
        w_reporte_lento::espera = 30000;
        // Held weakly because one case closes the report during its own retrieve; the reference
        // then has to read null rather than dangle.
        rt::WeakRef<w_zudevirare_reporte> reporte(abrir(QStringLiteral("w_reporte_lento")));
        ASSERT_NE(reporte.get(), nullptr);
        QElapsedTimer reloj;
        bool hecho = false;
        QTimer vigia;
        // The retrieve runs inside process_posted and does not return until it ends, so the cancel
        // has to come from a timer that fires meanwhile.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (hecho)
                return;
            // The wait of 300 ms lets the query get under way before the report is closed.
            if (c.cerrar && reloj.elapsed() > 300) {
                // Set before acting, because the close or click may let the timer fire again
                // before it returns.
                hecho = true;
                reporte->close();
            } else if (QAbstractButton* cancelar = c.cerrar ? nullptr : cancelar_de_la_caja_de_progreso()) {
                hecho = true;
                User::click(cancelar);
            }
        });
        vigia.start(20);
        reloj.start();
        User::click(boton(*reporte.get(), 1));
        rt::Application::process_posted();
        vigia.stop();
        EXPECT_TRUE(hecho);
        EXPECT_LT(reloj.elapsed(), 6000) << "the cancel did not reach the database";
        rt::Application::process_posted();
        if (c.cerrar) {
            // A close during the retrieve must still end with the report destroyed.
            EXPECT_EQ(reporte.get(), nullptr);
            continue;
        }
        ASSERT_NE(reporte.get(), nullptr);
        EXPECT_EQ(reporte->dw_1()->row_count(), 0);
        EXPECT_EQ(reporte->st_billboard()->text(), QStringLiteral("Recuperación cancelada"));
        // A flag left up would leave the report busy after a cancel, with the next retrieve still
        // to come.
        EXPECT_FALSE(reporte->ib_ocupado);

        // Replaces the long wait in the retrieve's first argument, so the same report can now
        // bring its three rows at once.
        reporte->ia_argumentos[0] = std::int32_t(0);
        User::click(boton(*reporte.get(), 1));
        rt::Application::process_posted();
        EXPECT_EQ(reporte->dw_1()->row_count(), 3);
        // The label has to drop the cancel notice and return to its usual text once a retrieve
        // succeeds.
        EXPECT_EQ(reporte->st_billboard()->text(), QStringLiteral("Zoom:"));
        reporte->close();
        rt::Application::process_posted();
    }
}

// A save or a PDF asked while the rows are still read waits for them: it runs once they are all
// in, with every row, and a retrieve cancelled meanwhile takes it along.
TEST_F(VisorDeReportesTest, ASaveAskedWhileTheRowsAreReadWaitsForThem)
{
    ConexionDePrueba conexion(TestDatabase::Content::Empty);
    QTemporaryDir dir;
    struct Caso {
        const char* nombre;
        const char* evento;
        const char* archivo;
        bool cancelar;
    } casos[] = {{"guardar como texto", "ue_salvar", "filas.txt", false},
                 {"PDF", "ue_pdf", "filas.pdf", false},
                 {"PDF de una lectura cancelada", "ue_pdf", "cancelado.pdf", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Long enough for the progress box to appear and for the timer to find it there.
        w_reporte_lento::espera = 1500;
        rt::WeakRef<w_zudevirare_reporte> reporte(abrir(QStringLiteral("w_reporte_lento")));
        ASSERT_NE(reporte.get(), nullptr);
        const QString ruta = dir.filePath(QString::fromLatin1(c.archivo));
        rt::testing::Answers respuestas;
        if (!c.cancelar)
            respuestas.file(ruta); // a cancelled read never asks for the file
        // pedido counts the ticks on which the box was up. filas_al_pedir stays at -1 if the
        // request was never made, so it cannot pass for a count of zero rows.
        int pedido = 0, filas_al_pedir = -1;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QAbstractButton* cancelar = cancelar_de_la_caja_de_progreso();
            if (!cancelar)
                return;
            // The first tick with the box up makes the request, and cancelling waits for a later
            // tick. The cancelled retrieve therefore has a request pending when it stops.
            if (pedido++ == 0) {
                filas_al_pedir = reporte->dw_1()->row_count();
                reporte->trigger_event(QString::fromLatin1(c.evento));
            } else if (c.cancelar) {
                User::click(cancelar);
            }
        });
        vigia.start(20);
        User::click(boton(*reporte.get(), 1));
        rt::Application::process_posted();
        vigia.stop();
        // The waiting save may itself be posted when the retrieve ends, so posted work is run once
        // more before the checks.
        rt::Application::process_posted();
        ASSERT_GT(pedido, 0) << "asked while the box was up";
        // No rows were in when the file was asked for. All three in the finished file then prove
        // that the request waited.
        EXPECT_EQ(filas_al_pedir, 0);
        EXPECT_TRUE(respuestas.boxes().isEmpty());
        if (c.cancelar) {
            EXPECT_EQ(reporte->dw_1()->row_count(), 0);
            EXPECT_FALSE(QFile::exists(ruta)) << "nothing waits for a retrieve that brought no report";
        } else {
            EXPECT_EQ(reporte->dw_1()->row_count(), 3);
            ASSERT_TRUE(QFile::exists(ruta));
            QString texto;
            if (QString::fromLatin1(c.archivo).endsWith(u".pdf")) {
                QProcess p;
                p.start(QStringLiteral("pdftotext"), {ruta, QStringLiteral("-")});
                ASSERT_TRUE(p.waitForFinished());
                texto = QString::fromUtf8(p.readAllStandardOutput());
            } else {
                QFile f(ruta);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                texto = QString::fromUtf8(f.readAll());
            }
            // Each number must stand alone between spaces or at an end of the text, so that the 1
            // in "12" does not count as row 1.
            for (const char* n : {"1", "2", "3"})
                EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QLatin1String(n)))))
                    << n << " in " << texto.toStdString();
        }
        reporte->close();
        rt::Application::process_posted();
    }
}

// Opened with help, so that the optional button in slot 10 is checked as well.
TEST_F(VisorDeReportesTest, EveryControlOfTheViewerHasASpanishName)
{
    w_reporte_de_prueba::con_ayuda = true;
    w_zudevirare_reporte* r = abrir();
    ASSERT_NE(r, nullptr);
    rt::Application::process_posted();
    // Compared with an empty list, so a failure prints the controls at fault and not just that
    // there are some.
    EXPECT_EQ(faltas_de_accesibilidad(r->widget()), QStringList());
    EXPECT_EQ(faltas_de_accesibilidad(marco()->main_window()), QStringList()) << "the frame's bar and menus around it";
    r->close();
    rt::Application::process_posted();
}
