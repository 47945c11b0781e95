/*
 * Checks how a program's frame window owns, places and closes the windows around it. The test
 * windows share one base that writes each closequery and close into a common log, so a test can
 * act on the frame and then read who was asked and who closed. Classes are registered by name
 * before each test, since windows are mostly opened by name. The frame is normally opened first,
 * because ownership is settled when a window opens. The log and the set of refusing classes are
 * static, so they are emptied before each test.
 */
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Units.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>
#include <functional>

using rt::Window;
using rt::WindowType;

namespace {

// One log for the whole process, built on first use. Entries have the form "w_fo_hoja closequery",
// so the tests look for whole strings, class name and event together.
QStringList& bitacora()
{
    static QStringList log;
    return log;
}

// A window that writes its closequery and close into the log, refusing when told to.
class w_ventana_de_marco : public Window {
public:
    // Holds class names, not windows: while a name is here, every open window of that class
    // refuses to close. A test that fills it must empty it before it expects the frame to close.
    static inline QSet<QString> refusing;

    explicit w_ventana_de_marco(WindowType type, const QString& name) : Window(type)
    {
        // The name has to match the one the class is registered under, as the handlers below use
        // it both for the log entries and for the lookup in refusing.
        set_class_name(name);
        define_event(QStringLiteral("closequery"), [this](const rt::Args&) {
            bitacora().append(class_name() + QStringLiteral(" closequery"));
            // 1 stops the close and 0 lets it go on. The entry is written before the answer, so a
            // refused attempt is in the log too.
            return rt::Value(std::int32_t(refusing.contains(class_name()) ? 1 : 0));
        });
        define_event(QStringLiteral("close"), [this](const rt::Args&) {
            bitacora().append(class_name() + QStringLiteral(" close"));
            return rt::Value();
        });
    }
};

struct w_fo_catalogo : w_ventana_de_marco {
    w_fo_catalogo() : w_ventana_de_marco(WindowType::Main, QStringLiteral("w_fo_catalogo")) {}
};
struct w_fo_otro : w_ventana_de_marco {
    w_fo_otro() : w_ventana_de_marco(WindowType::Main, QStringLiteral("w_fo_otro")) {}
};
struct w_fo_panel : w_ventana_de_marco {
    w_fo_panel() : w_ventana_de_marco(WindowType::Popup, QStringLiteral("w_fo_panel")) {}
};
// A Popup like w_fo_panel, but with the side panel flag set. The layout test needs it, as it
// checks that the sheets give up room to such a panel.
struct w_fo_lateral : w_ventana_de_marco {
    w_fo_lateral() : w_ventana_de_marco(WindowType::Popup, QStringLiteral("w_fo_lateral")) { set_side_panel(true); }
};
struct w_fo_herramienta : w_ventana_de_marco {
    w_fo_herramienta() : w_ventana_de_marco(WindowType::Tool, QStringLiteral("w_fo_herramienta")) {}
};
struct w_fo_hoja : w_ventana_de_marco {
    w_fo_hoja() : w_ventana_de_marco(WindowType::MdiSheet, QStringLiteral("w_fo_hoja")) {}
};
struct w_fo_marco : w_ventana_de_marco {
    w_fo_marco() : w_ventana_de_marco(WindowType::MdiFrame, QStringLiteral("w_fo_marco")) {}
};

class FrameOwnership : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& reg = rt::ClassRegistry::instance();
        reg.register_class<w_fo_catalogo>(QStringLiteral("w_fo_catalogo"));
        reg.register_class<w_fo_otro>(QStringLiteral("w_fo_otro"));
        reg.register_class<w_fo_panel>(QStringLiteral("w_fo_panel"));
        reg.register_class<w_fo_herramienta>(QStringLiteral("w_fo_herramienta"));
        reg.register_class<w_fo_lateral>(QStringLiteral("w_fo_lateral"));
        reg.register_class<w_fo_hoja>(QStringLiteral("w_fo_hoja"));
        reg.register_class<w_fo_marco>(QStringLiteral("w_fo_marco"));
        // Both statics outlive a test; what an earlier one left would satisfy or spoil the checks
        // of the next.
        bitacora().clear();
        w_ventana_de_marco::refusing.clear();
    }
    void TearDown() override
    {
        for (Window* w : rt::Application::instance().open_windows())
            w->close();
        // Runs what the closes posted now, so that it does not spill into the next test.
        rt::Application::process_posted();
    }

    // A frame of a known size, not maximised, so the client area is where the test says.
    static Window* marco()
    {
        Window* frame = Window::open(QStringLiteral("w_fo_marco"));
        frame->widget()->setGeometry(100, 80, 1000, 700);
        // Lets the new geometry reach the layout before a test measures the client area.
        QApplication::processEvents();
        return frame;
    }

    // Given in screen coordinates, because the pos() of a top-level widget is in them too and the
    // two can then be compared directly.
    static QRect area_de_cliente(Window* frame)
    {
        QMdiArea* mdi = frame->mdi_area();
        return {mdi->mapToGlobal(QPoint(0, 0)), mdi->size()};
    }
};

} // namespace

TEST_F(FrameOwnership, EveryWindowOpenedWithoutAParentBelongsToTheFrame)
{
    // The frame must be open first: a window opened with no frame has no parent, as the test with
    // huerfana shows.
    Window* frame = marco();
    for (const char* clase : {"w_fo_catalogo", "w_fo_panel", "w_fo_herramienta"}) {
        SCOPED_TRACE(clase);
        Window* w = Window::open(QString::fromLatin1(clase));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parent_window(), frame);
        // A top-level window with the frame as its parent widget stays above the frame.
        EXPECT_EQ(w->widget()->parentWidget(), frame->main_window());
        EXPECT_TRUE(w->widget()->isWindow());
        // Window managers keep only these kinds above the window they belong to.
        const Qt::WindowType kind = w->widget()->windowType();
        EXPECT_TRUE(kind == Qt::Dialog || kind == Qt::Tool) << kind;
    }
    EXPECT_EQ(Window::main_frame(), frame);
}

TEST_F(FrameOwnership, ClosingTheFrameAsksWindowsWithWorkThenTakesEveryWindowWithIt)
{
    Window* frame = marco();
    Window* catalogo = Window::open(QStringLiteral("w_fo_catalogo"));
    Window::open(QStringLiteral("w_fo_panel"));
    Window::open(QStringLiteral("w_fo_herramienta"));
    Window::open_sheet(QStringLiteral("w_fo_hoja"), frame);
    // Opened from the catalogue: it goes when its owner goes.
    Window::open(QStringLiteral("w_fo_otro"), catalogo);

    // A catalogue that refuses (the user cancelled its question) keeps the program open.
    w_ventana_de_marco::refusing.insert(QStringLiteral("w_fo_catalogo"));
    EXPECT_FALSE(frame->close());
    // The frame, the catalogue, the panel, the tool, the sheet and w_fo_otro make six: a single
    // refusal must leave all of them open, not just the one that refused.
    EXPECT_EQ(rt::Application::instance().open_windows().size(), 6);

    w_ventana_de_marco::refusing.clear();
    // The refused attempt has already logged its closequery entries; without this the checks below
    // could pass on those.
    bitacora().clear();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty());
    EXPECT_TRUE(bitacora().contains(QStringLiteral("w_fo_catalogo closequery")));
    EXPECT_TRUE(bitacora().contains(QStringLiteral("w_fo_hoja closequery")));
    EXPECT_FALSE(bitacora().contains(QStringLiteral("w_fo_panel closequery"))) << "a side panel holds no work to ask about";
    for (const char* clase : {"w_fo_catalogo", "w_fo_panel", "w_fo_herramienta", "w_fo_hoja", "w_fo_otro", "w_fo_marco"})
        EXPECT_TRUE(bitacora().contains(QString::fromLatin1(clase) + QStringLiteral(" close"))) << clase;
    rt::Application::process_posted();
}

TEST_F(FrameOwnership, TheLastFrameTakesEvenWindowsOpenedBeforeIt)
{
    Window* huerfana = Window::open(QStringLiteral("w_fo_otro"));
    // Makes sure the window really has no owner, so that its closing below cannot come from the
    // parent link.
    ASSERT_EQ(huerfana->parent_window(), nullptr);
    Window* frame = marco();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty()) << "nothing outlives the frame";
    rt::Application::process_posted();
}

TEST_F(FrameOwnership, WindowsStandInsideTheFramesClientArea)
{
    Window* frame = marco();
    const QRect area = area_de_cliente(frame);
    ASSERT_FALSE(area.isEmpty());

    // Positions are measured from the client area, under the menu bar and toolbar.
    Window* panel = Window::open(QStringLiteral("w_fo_panel"));
    // Takes the program's own units, not pixels, while the checks on widget() below are in screen
    // pixels.
    panel->resize(800, 400);
    panel->move(0, 0);
    EXPECT_EQ(panel->widget()->pos(), area.topLeft());
    EXPECT_EQ(panel->x(), 0);
    EXPECT_EQ(panel->y(), 0);
    panel->close();

    // x and y count only when colocada is true; otherwise the window never calls move and its
    // place is left to the runtime.
    struct Caso {
        const char* nombre;
        int x, y, ancho, alto;
        bool colocada;
    };
    // The whole window must end up inside the area, so position and size are both tried: 100000
    // and -5000 have to be pulled back to an edge, and a size of 100000 by 100000 has to be cut
    // down, since no position could make it fit.
    const Caso casos[] = {
        {"sin lugar propio: al centro", 0, 0, 1600, 1200, false},
        {"fuera a la derecha y abajo", 100000, 100000, 1600, 1200, true},
        {"antes del borde izquierdo", -5000, -5000, 1600, 1200, true},
        {"más grande que el área", 0, 0, 100000, 100000, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        class w_colocada : public w_ventana_de_marco {
        public:
            explicit w_colocada(const Caso& c) : w_ventana_de_marco(WindowType::Main, QStringLiteral("w_fo_colocada"))
            {
                // c is copied into the handler, which the window keeps; the parameter it comes
                // from is a reference.
                define_event(QStringLiteral("open"), [this, c](const rt::Args&) {
                    resize(c.ancho, c.alto);
                    if (c.colocada)
                        move(c.x, c.y);
                    return rt::Value();
                });
            }
        };
        // Opened as a ready-made object, since its constructor takes the case and opening by class
        // name has no way to pass it.
        Window* w = Window::open_instance(std::make_unique<w_colocada>(c));
        ASSERT_NE(w, nullptr);
        const QRect donde(w->widget()->pos(), w->widget()->size());
        EXPECT_TRUE(area.contains(donde)) << "área " << area.x() << "," << area.y() << " " << area.width() << "x"
                                           << area.height() << "; ventana " << donde.x() << "," << donde.y() << " "
                                           << donde.width() << "x" << donde.height();
        if (!c.colocada) {
            // Two pixels of slack absorb the rounding of integer centres. Only the horizontal
            // centre is checked.
            EXPECT_LE(std::abs(donde.center().x() - area.center().x()), 2) << "centred across the client area";
        }
        w->close();
    }
}

TEST_F(FrameOwnership, CtrlF4ClosesTheActiveSheetEvenWithoutAMenuOfItsOwn)
{
    Window* frame = marco();
    Window* hoja = Window::open_sheet(QStringLiteral("w_fo_hoja"), frame);
    ASSERT_NE(hoja, nullptr);
    frame->mdi_area()->setActiveSubWindow(hoja->sub_window());
    ASSERT_EQ(frame->active_sheet(), hoja);
    // The key press is expected to destroy the sheet, so hoja must not be used after it; the weak
    // reference can still be asked and then gives null.
    rt::WeakRef<Window> ref(hoja);
    rt::testing::User::key(hoja->widget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(ref.get());
    EXPECT_TRUE(bitacora().contains(QStringLiteral("w_fo_hoja closequery"))) << "closed as the user closes it";
    EXPECT_TRUE(frame->is_open());
}

TEST_F(FrameOwnership, ALayeredSheetFillsTheClientAreaWhateverSizeItGaveItself)
{
    class w_hoja_chica : public w_ventana_de_marco {
    public:
        w_hoja_chica() : w_ventana_de_marco(WindowType::MdiSheet, QStringLiteral("w_fo_hoja_chica"))
        {
            define_event(QStringLiteral("open"), [this](const rt::Args&) {
                resize(800, 600);
                return rt::Value();
            });
        }
    };
    rt::ClassRegistry::instance().register_class<w_hoja_chica>(QStringLiteral("w_fo_hoja_chica"));
    Window* frame = marco();
    Window* hoja = Window::open_sheet(QStringLiteral("w_fo_hoja_chica"), frame, {}, rt::ArrangeOpen::Layered);
    ASSERT_NE(hoja, nullptr);
    QApplication::processEvents();
    // Compared with the viewport, the widget that subwindows live in, and not with the QMdiArea
    // around it.
    EXPECT_EQ(hoja->sub_window()->size(), frame->mdi_area()->viewport()->size());
}

TEST_F(FrameOwnership, SheetsAreLaidOutLeftOfTheSidePanelsNeverUnderThem)
{
    Window* frame = marco();
    // The area's parent keeps its width while the area itself shrinks for a panel, so it serves as
    // the fixed measure for every case.
    QWidget* cliente = frame->mdi_area()->parentWidget();
    const int ancho = cliente->width();
    Window* hoja = Window::open_sheet(QStringLiteral("w_fo_hoja"), frame, {}, rt::ArrangeOpen::Layered);
    Window* panel = Window::open(QStringLiteral("w_fo_lateral"));
    ASSERT_NE(hoja, nullptr);
    ASSERT_NE(panel, nullptr);
    panel->widget()->resize(200, 300);
    // Where the panel's left edge stands in the client area, its window border included.
    const auto borde = [&] { return cliente->mapFromGlobal(panel->widget()->frameGeometry().topLeft()).x(); };
    // Pending events run first, so the layout has caught up with the last move. QRect::right() is
    // the last column inside, hence the + 1: an area at 0 that is 1000 wide has right() 999 and
    // ends at 1000.
    const auto hojas_hasta = [&] {
        QApplication::processEvents();
        return frame->mdi_area()->geometry().right() + 1;
    };

    struct Caso {
        const char* nombre;
        std::function<void()> hacer;
        bool deja_lugar; // the sheets end at the panel's left edge; else they take the whole width
    };
    // The order matters, as each case starts from where the one before left the panel. With ancho
    // at 1000, the first puts its edge at 750 and the sheets end there; the fifth puts it at 100,
    // where it lies in the left half, and the sheets take all 1000.
    const QList<Caso> casos = {
        {"a_la_derecha", [&] { panel->widget()->move(cliente->mapToGlobal(QPoint(ancho - 250, 40))); }, true},
        {"movido_mas_a_la_izquierda", [&] { panel->widget()->move(cliente->mapToGlobal(QPoint(ancho - 400, 40))); }, true},
        {"oculto", [&] { panel->set_visible(false); }, false},
        {"visible_otra_vez", [&] { panel->set_visible(true); }, true},
        {"llevado_a_la_mitad_izquierda", [&] { panel->widget()->move(cliente->mapToGlobal(QPoint(100, 40))); }, false},
        {"de_vuelta", [&] { panel->widget()->move(cliente->mapToGlobal(QPoint(ancho - 300, 40))); }, true},
        {"cerrado", [&] { panel->close(); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.hacer();
        // Read before borde(), because this call runs the events that settle the panel's position.
        const int fin = hojas_hasta();
        if (c.deja_lugar) {
            EXPECT_EQ(fin, borde());
        } else {
            // borde() is left out here: in the last case the panel has already been closed.
            EXPECT_EQ(fin, ancho);
        }
        // A sheet that fills the area follows it.
        EXPECT_EQ(hoja->sub_window()->size(), frame->mdi_area()->viewport()->size());
    }
}
