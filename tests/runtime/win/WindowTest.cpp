/*
 * Drives windows through their whole life: opening by class name, the open, closequery and close
 * events, response windows that answer through the application's message object, and sheets inside
 * a frame. The test window classes are registered by name and steered through static switches,
 * which the fixture resets before each test. Answers stands in for the user, either replying in
 * place of a box or window or acting on a window that really opens. Many tests end by draining the
 * posted queue so that nothing queued runs into the next one.
 */
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "testing/Answers.h"
#include "win/MessageBox.h"
#include "win/Units.h"
#include "win/Window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

using rt::Window;
using rt::testing::Answers;

namespace {

// A window whose behaviour each test sets through a few switches.
class w_prueba : public Window {
public:
    // Static because the windows are created from their class name inside open: a test has no
    // object to configure before the open event runs.
    static inline QStringList log;
    static inline bool refuse_close = false;
    static inline bool close_in_open = false;
    // Null means no answer is given from the open event; an empty string that is not null would
    // still close the window with that answer.
    static inline QString answer_in_open;

    explicit w_prueba(rt::WindowType type = rt::WindowType::Main) : Window(type)
    {
        set_class_name(QStringLiteral("w_prueba"));
        define_event(QStringLiteral("open"), [this](const rt::Args&) {
            const auto& m = rt::Application::instance().message();
            // Logs the parameter the window sees while opening, so a bare "open " with its
            // trailing space means it received none.
            log.append(QStringLiteral("open ") + m.string_parm);
            // Closing without an answer wins when both switches are set.
            if (close_in_open)
                close();
            else if (!answer_in_open.isNull())
                close_with_return(answer_in_open);
            return rt::Value();
        });
        define_event(QStringLiteral("closequery"), [](const rt::Args&) {
            log.append(QStringLiteral("closequery"));
            // 1 refuses the close and 0 lets it go on.
            return rt::Value(std::int32_t(refuse_close ? 1 : 0));
        });
        define_event(QStringLiteral("close"), [](const rt::Args&) {
            log.append(QStringLiteral("close"));
            return rt::Value();
        });
    }
};

class w_prueba_respuesta : public w_prueba {
public:
    // The base constructor has already set "w_prueba" as the class name, so it is replaced here
    // once that has run.
    w_prueba_respuesta() : w_prueba(rt::WindowType::Response) { set_class_name(QStringLiteral("w_prueba_respuesta")); }
};

class w_prueba_hoja : public w_prueba {
public:
    w_prueba_hoja() : w_prueba(rt::WindowType::MdiSheet) { set_class_name(QStringLiteral("w_prueba_hoja")); }
};

// Derives from Window directly, so it ignores the switches and writes nothing to the log; in the
// frame tests a refusal can come only from a sheet.
class w_prueba_marco : public Window {
public:
    w_prueba_marco() : Window(rt::WindowType::MdiFrame) { set_class_name(QStringLiteral("w_prueba_marco")); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& reg = rt::ClassRegistry::instance();
        reg.register_class<w_prueba>(QStringLiteral("w_prueba"));
        reg.register_class<w_prueba_respuesta>(QStringLiteral("w_prueba_respuesta"));
        reg.register_class<w_prueba_marco>(QStringLiteral("w_prueba_marco"));
        reg.register_class<w_prueba_hoja>(QStringLiteral("w_prueba_hoja"));
        // The statics outlive each test, so a switch left on by one would change the next.
        w_prueba::log.clear();
        w_prueba::refuse_close = false;
        w_prueba::close_in_open = false;
        w_prueba::answer_in_open = QString();
    }
};

} // namespace

TEST_F(WindowTest, OpenRunsOpenEventAndAPlainOpenBringsTheSameWindowForward)
{
    Window* w = Window::open(QStringLiteral("w_prueba"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->is_open());
    // The name matches in any case, and the log below holds a single "open ", so the second call
    // ran no open event.
    EXPECT_EQ(Window::open(QStringLiteral("W_PRUEBA")), w);
    EXPECT_EQ(w_prueba::log, QStringList{"open "});
    EXPECT_TRUE(w->close());
    EXPECT_EQ(w_prueba::log, (QStringList{"open ", "closequery", "close"}));
}

TEST_F(WindowTest, ClosequeryMayRefuseAndAClosedWindowStopsAnswering)
{
    Window* w = Window::open(QStringLiteral("w_prueba"));
    rt::WeakRef<Window> ref(w);
    w_prueba::refuse_close = true;
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(ref.get());
    w_prueba::refuse_close = false;
    EXPECT_TRUE(w->close());
    // The reference is already empty here, before the posted queue is drained.
    EXPECT_EQ(ref.get(), nullptr) << "the reference holds no window once it closed";
    rt::Application::process_posted();
}

TEST_F(WindowTest, UnknownClassIsAnErrorNotACrash)
{
    EXPECT_EQ(Window::open(QStringLiteral("w_que_no_existe")), nullptr);
    Answers answers;
    // This class is never registered, so open_response can succeed only by taking the prepared
    // answer.
    answers.respond(QStringLiteral("w_que_no_existe"), QStringLiteral("x"));
    Window::open_response(QStringLiteral("w_que_no_existe"));
}

TEST_F(WindowTest, WindowMayCloseItselfFromItsOpenEvent)
{
    w_prueba::close_in_open = true;
    // The window is gone by the time open returns, so the caller gets null rather than a pointer
    // to a closed window.
    EXPECT_EQ(Window::open(QStringLiteral("w_prueba")), nullptr);
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty());
    rt::Application::process_posted();
}

TEST_F(WindowTest, ResponseWindowAnswersThroughTheClearedMessageObject)
{
    auto& m = rt::Application::instance().message();
    // Leftovers from an earlier use: the window must not see this text, and the 7 must be back to
    // 0 afterwards.
    m.string_parm = QStringLiteral("resto de antes");
    m.long_parm = 7;
    w_prueba::answer_in_open = QStringLiteral("respuesta");
    Answers answers;
    // Unlike respond, drive lets the window really open. The callback has nothing to do because
    // the open event closes the window with its answer.
    answers.drive(QStringLiteral("w_prueba_respuesta"), [](Window&) {});
    Window::open_response(QStringLiteral("w_prueba_respuesta"), QStringLiteral("parametro"));
    EXPECT_EQ(w_prueba::log.value(0), QStringLiteral("open parametro")) << "cleared, then the parameter set";
    EXPECT_EQ(m.string_parm, QStringLiteral("respuesta"));
    EXPECT_EQ(m.long_parm, 0);
    rt::Application::process_posted();
}

TEST_F(WindowTest, ResponseWindowClosedByItsTitleBarAnswersEmpty)
{
    Answers answers;
    answers.drive(QStringLiteral("w_prueba_respuesta"), [](Window& w) {
        // A value left half written in the message object must not pass for an answer when the
        // window is closed without one.
        rt::Application::instance().message().string_parm = QStringLiteral("a medias");
        w.widget()->close(); // the title bar's close box
    });
    Window::open_response(QStringLiteral("w_prueba_respuesta"), QStringLiteral("p"));
    EXPECT_EQ(rt::Application::instance().message().string_parm, QString());
    rt::Application::process_posted();
}

TEST_F(WindowTest, ScriptedAnswersRecordEveryBoxAndWindow)
{
    Answers answers;
    answers.box(QStringLiteral("¿Continuar?"), 2).respond(QStringLiteral("w_prueba_respuesta"), QStringLiteral("42"));
    EXPECT_EQ(rt::message_box(QStringLiteral("Confirme"), QStringLiteral("¿Continuar?"), rt::Icon::Question,
                              rt::Buttons::YesNo, 2),
              2);
    Window::open_response(QStringLiteral("w_prueba_respuesta"));
    EXPECT_EQ(rt::Application::instance().message().string_parm, QStringLiteral("42"));
    // Boxes and windows share one list in the order they appeared; a window is recorded with its
    // class name as the title.
    ASSERT_EQ(answers.shown().size(), 2);
    EXPECT_EQ(answers.shown()[0].title, QStringLiteral("Confirme"));
    EXPECT_EQ(answers.shown()[0].buttons, rt::Buttons::YesNo);
    EXPECT_EQ(answers.shown()[0].default_button, 2);
    EXPECT_EQ(answers.shown()[1].title, QStringLiteral("w_prueba_respuesta"));
    EXPECT_TRUE(w_prueba::log.isEmpty()) << "an answered window is never opened";
}

TEST_F(WindowTest, UnexpectedBoxFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            Answers answers;
            rt::message_box(QStringLiteral("Error"), QStringLiteral("sin guion"));
        },
        "Cuadro de mensaje inesperado");
    // The Answers object lives inside the statement so that its destructor, where an unused answer
    // is reported, runs while the failure is being caught.
    EXPECT_NONFATAL_FAILURE({ Answers answers; answers.box(1); }, "Respuesta preparada sin usar");
}

TEST_F(WindowTest, SheetsOpenInTheFrameAndTheFrameAsksEachSheetBeforeClosing)
{
    Window* frame = Window::open(QStringLiteral("w_prueba_marco"));
    ASSERT_NE(frame, nullptr);
    // The class is an ordinary main window; open_sheet makes it a sheet regardless of its own
    // type.
    Window* a = Window::open_sheet(QStringLiteral("w_prueba"), frame);
    Window* b = Window::open_sheet(QStringLiteral("w_prueba"), frame);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "every sheet open is a new window";
    EXPECT_EQ(frame->sheets(), (QList<Window*>{a, b}));
    EXPECT_EQ(frame->mdi_area()->subWindowList().size(), 2);
    EXPECT_EQ(Window::open_sheet(QStringLiteral("w_prueba"), nullptr), nullptr);

    w_prueba::refuse_close = true;
    // One refusing sheet is enough to keep the frame open, and the switch makes both refuse.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->is_open());
    w_prueba::refuse_close = false;
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(rt::Application::instance().open_windows().isEmpty());
    rt::Application::process_posted();
}

TEST_F(WindowTest, APlainOpenOfASheetClassOpensItAsASheetOfTheFrame)
{
    // Without a frame it stands alone.
    Window* sola = Window::open(QStringLiteral("w_prueba_hoja"));
    ASSERT_NE(sola, nullptr);
    EXPECT_EQ(sola->sub_window(), nullptr);
    // Closed before the frame opens; otherwise the later plain open would bring this lone window
    // forward instead of making a sheet.
    EXPECT_TRUE(sola->close());

    Window* frame = Window::open(QStringLiteral("w_prueba_marco"));
    ASSERT_NE(frame, nullptr);
    // No frame is passed: the sheet's type alone sends it to the frame that is open.
    Window* hoja = Window::open(QStringLiteral("w_prueba_hoja"));
    ASSERT_NE(hoja, nullptr);
    ASSERT_NE(hoja->sub_window(), nullptr);
    EXPECT_EQ(hoja->parent_window(), frame);
    EXPECT_EQ(frame->sheets(), QList<Window*>{hoja});
    EXPECT_EQ(Window::open(QStringLiteral("w_prueba_hoja")), hoja) << "a plain open brings it forward";
    // A plain window is not made a sheet.
    Window* otra = Window::open(QStringLiteral("w_prueba"));
    ASSERT_NE(otra, nullptr);
    EXPECT_EQ(otra->sub_window(), nullptr);
    EXPECT_TRUE(frame->close());
    rt::Application::process_posted();
}

TEST_F(WindowTest, GeometryUsesOneUnitRule)
{
    // 3200 * 7 / 32 = 700 across and 400 / 4 = 100 down. The way back is exact because 3200 is a
    // multiple of 32; other widths can fall between two pixels.
    EXPECT_EQ(rt::Units::to_px_x(3200), 700);
    EXPECT_EQ(rt::Units::to_px_y(400), 100);
    EXPECT_EQ(rt::Units::from_px_x(rt::Units::to_px_x(3200)), 3200);
    Window* w = Window::open(QStringLiteral("w_prueba"));
    w->resize(3200, 2000);
    w->move(320, 40);
    EXPECT_EQ(w->widget()->width(), 700);
    EXPECT_EQ(w->widget()->height(), 500);
    // The width is read back in units, while the widget itself holds pixels.
    EXPECT_EQ(w->width(), 3200);
    w->close();
    rt::Application::process_posted();
}
