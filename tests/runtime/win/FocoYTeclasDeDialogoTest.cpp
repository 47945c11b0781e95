/*
 * Checks which window and control hold the keyboard after opening, what Escape and Enter do in a
 * window, and that a close requested while a message box is up is refused. A configurable window,
 * w_dialogo, takes its shape from a shared static form and writes its events to a shared log. The
 * fixture keeps a frame open around each test and resets that shared state. Message boxes are
 * answered by a responder that tries to close a widget before it replies.
 */
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "testing/Answers.h"
#include "testing/User.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/Responder.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using rt::Window;
using rt::WindowType;
using rt::testing::Answers;
using rt::testing::User;

namespace {

// Shared by the windows' handlers and the tests. SetUp clears it, and the table of keys clears it
// again for each case, because the whole list is compared.
QStringList& bitacora()
{
    static QStringList log;
    return log;
}

// The defaults describe a main window with a default button that closes without objection, so a
// case names just the fields in which it differs.
struct FormaDeDialogo {
    WindowType tipo = WindowType::Main;
    bool elige_el_segundo = false; // puts the keyboard in the second field
    bool con_boton_por_omision = true;
    bool toma_escape = false;      // its "key" event answers Escape itself
    bool rehusa_cerrar = false;
    bool pregunta = false;         // its closequery asks, and No keeps it open
};

// Two fields and two buttons. The window may choose where the keyboard starts, take keys itself
// and refuse to close.
class w_dialogo : public Window {
public:
    using Forma = FormaDeDialogo;
    // Windows are built through a constructor without arguments, so their shape is passed here and
    // must be set before opening.
    static inline Forma forma;

    // The shape is copied into propia, so changing the static form later does not touch a window
    // already open.
    w_dialogo() : Window(forma.tipo), propia(forma)
    {
        set_class_name(QStringLiteral("w_dialogo"));
        // Returning 1 says the window has dealt with the key, and Escape then does not close it; 0
        // leaves the key to its usual effect.
        define_event(QStringLiteral("key"), [this](const rt::Args& a) {
            if (!propia.toma_escape || a.value(0).int_or(0) != rt::Keyboard::Escape)
                return rt::Value(std::int32_t(0));
            bitacora().append(QStringLiteral("su escape"));
            return rt::Value(std::int32_t(1));
        });
        // Returning 1 keeps the window open and 0 lets it close. With YesNo the box gives 2 for
        // No, so answer 2 returns 1 and answer 1 returns 0.
        define_event(QStringLiteral("closequery"), [this](const rt::Args&) {
            bitacora().append(QStringLiteral("closequery"));
            if (propia.pregunta)
                return rt::Value(std::int32_t(rt::message_box(QStringLiteral("Documentos"), QStringLiteral("¿Grabar?"),
                                                              rt::Icon::Question, rt::Buttons::YesNo) == 2 ? 1 : 0));
            return rt::Value(std::int32_t(propia.rehusa_cerrar ? 1 : 0));
        });
    }

    // Null until create_controls() has run. Their parent is the window's widget, which deletes
    // them, so they must not be used after the window is gone.
    QLineEdit* primero = nullptr;
    QLineEdit* segundo = nullptr;
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;

protected:
    void create_controls() override
    {
        auto* capa = new QVBoxLayout(widget());
        primero = new QLineEdit(widget());
        segundo = new QLineEdit(widget());
        aceptar = new QPushButton(QStringLiteral("Aceptar"), widget());
        cancelar = new QPushButton(QStringLiteral("Cancelar"), widget());
        for (QWidget* w : {static_cast<QWidget*>(primero), static_cast<QWidget*>(segundo), static_cast<QWidget*>(aceptar),
                           static_cast<QWidget*>(cancelar)})
            capa->addWidget(w);
        aceptar->setDefault(propia.con_boton_por_omision);
        QObject::connect(aceptar, &QPushButton::clicked, aceptar, [] { bitacora().append(QStringLiteral("aceptar")); });
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [] { bitacora().append(QStringLiteral("cancelar")); });
        // The focus is chosen while the controls are being built; the tests require that opening
        // the window does not move it back to the first field.
        if (propia.elige_el_segundo)
            segundo->setFocus();
    }

public:
    // Public so that a test can relax an open window, for example to let one that refused to close
    // go at last.
    Forma propia;
};

// Asks before it closes when told to; No keeps it open.
class w_marco_de_dialogos : public Window {
public:
    // Must be false again before the fixture closes its windows, or the frame would ask once more.
    static inline bool pregunta = false;
    w_marco_de_dialogos() : Window(WindowType::MdiFrame)
    {
        set_class_name(QStringLiteral("w_marco_de_dialogos"));
        define_event(QStringLiteral("closequery"), [](const rt::Args&) {
            if (!pregunta)
                return rt::Value(std::int32_t(0));
            const int respuesta = rt::message_box(QStringLiteral("Salir"), QStringLiteral("¿Salir?"), rt::Icon::Question,
                                                  rt::Buttons::YesNo);
            return rt::Value(std::int32_t(respuesta == 2 ? 1 : 0));
        });
    }
};

// Answers each box with `boton`, after the platform was asked, while the box is up, to close
// the widget that `objetivo` gives (as a screen reader can): whether it let go is kept.
class CierreDuranteLaPregunta : public rt::Responder {
public:
    // The current responder is read in the initializers, before the body installs this one; the
    // other way round it would remember itself and the destructor could not restore the earlier
    // one.
    CierreDuranteLaPregunta(std::function<QWidget*()> objetivo, int boton)
        : objetivo_(std::move(objetivo)), boton_(boton), anterior_(rt::Responder::current())
    {
        rt::Responder::install(this);
    }
    ~CierreDuranteLaPregunta() override { rt::Responder::install(anterior_); }

    int answer_message_box(const rt::MessageBoxRequest&) override
    {
        // This close arrives inside the call that showed the box, before that call has its answer.
        // QWidget::close() returns false when the close is refused, and one result is added per
        // box, so the length of cerrado also tells how many boxes asked.
        if (QWidget* w = objetivo_())
            cerrado.append(w->close());
        return boton_;
    }
    bool answer_response_window(const rt::ResponseRequest&) override { return true; }
    void drive(Window& w) override { w.close(); }

    QList<bool> cerrado;

private:
    std::function<QWidget*()> objetivo_;
    int boton_;
    rt::Responder* anterior_;
};

// The window that has the keyboard, as the user sees it: a sheet counts when it is the frame's
// active sheet in the active frame.
bool activa(Window& w)
{
    // A sheet is not a top-level window and cannot be the active window itself, so its frame is
    // asked first and then the area's active sheet.
    if (QMdiSubWindow* sub = w.sub_window())
        return QApplication::activeWindow() == sub->window() && sub->mdiArea()->activeSubWindow() == sub;
    return QApplication::activeWindow() == w.widget();
}

// Each test begins with an open, active frame, an empty log and the default form. Registering the
// two classes is what lets windows be opened by name.
class FocoYTeclasDeDialogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& reg = rt::ClassRegistry::instance();
        reg.register_class<w_dialogo>(QStringLiteral("w_dialogo"));
        reg.register_class<w_marco_de_dialogos>(QStringLiteral("w_marco_de_dialogos"));
        bitacora().clear();
        w_dialogo::forma = {};
        marco = Window::open(QStringLiteral("w_marco_de_dialogos"));
        marco->widget()->setGeometry(100, 80, 1000, 700);
        // Activation comes through the event loop, so it has to be awaited; a test that began
        // earlier could see the focus move under it.
        ASSERT_TRUE(User::wait_until([this] { return activa(*marco); }));
    }
    void TearDown() override
    {
        // The shared settings are reset first, so that closing the frame does not raise its
        // question.
        w_dialogo::forma = {};
        w_marco_de_dialogos::pregunta = false;
        for (Window* w : rt::Application::instance().open_windows())
            w->close();
        // Runs the work that closing has posted, so that it does not spill into the next test.
        rt::Application::process_posted();
    }

    // Sets the static form before either way of opening runs the constructor. A sheet is opened by
    // class name inside the main frame; the other types are built here and handed over to the
    // window system.
    static w_dialogo* abrir(const w_dialogo::Forma& forma)
    {
        w_dialogo::forma = forma;
        Window* w = forma.tipo == WindowType::MdiSheet ? Window::open_sheet(QStringLiteral("w_dialogo"), Window::main_frame())
                                                       : Window::open_instance(std::make_unique<w_dialogo>());
        return static_cast<w_dialogo*>(w);
    }

    // Not owned here: the frame is closed by TearDown along with the other open windows.
    Window* marco = nullptr;
};

} // namespace

TEST_F(FocoYTeclasDeDialogo, LaVentanaQueSeAbreTomaElTecladoEnElControlQueEligio)
{
    struct Caso {
        const char* nombre;
        WindowType tipo;
        bool elige_el_segundo;
    };
    // Windows that choose nothing must start in the first field and those that choose must keep
    // the second, for a sheet inside the frame as well as for windows of their own.
    for (const Caso& c : {Caso{"principal", WindowType::Main, false}, Caso{"principal_elige", WindowType::Main, true},
                          Caso{"emergente", WindowType::Popup, true}, Caso{"herramienta", WindowType::Tool, true},
                          Caso{"hoja", WindowType::MdiSheet, false}, Caso{"hoja_elige", WindowType::MdiSheet, true}}) {
        SCOPED_TRACE(c.nombre);
        w_dialogo* w = abrir({.tipo = c.tipo, .elige_el_segundo = c.elige_el_segundo});
        ASSERT_NE(w, nullptr);
        QLineEdit* esperado = c.elige_el_segundo ? w->segundo : w->primero;
        EXPECT_TRUE(User::wait_until([&] { return activa(*w) && QApplication::focusWidget() == esperado; }))
            << "activa " << activa(*w) << ", foco en "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nada");
        // What is typed goes there, and to no other window.
        User::type(QApplication::focusWidget(), QStringLiteral("abc"));
        EXPECT_EQ(esperado->text(), QStringLiteral("abc"));
        // Closed and settled before the next case, so that the focus seen there belongs to the new
        // window.
        w->close();
        rt::Application::process_posted();
    }
}

TEST_F(FocoYTeclasDeDialogo, UnaVentanaDeRespuestaTomaElTeclado)
{
    Answers answers;
    bool vista = false;
    // The driver works on the window while it is open, and its finding is kept in vista. Checking
    // that after the call also catches a driver that was never run.
    answers.drive(QStringLiteral("w_dialogo"), [&](Window& w) {
        auto& d = static_cast<w_dialogo&>(w);
        vista = User::wait_until([&] { return activa(d) && QApplication::focusWidget() == d.segundo; });
        User::key(d.segundo, Qt::Key_Escape);
        EXPECT_FALSE(d.is_open()) << "Escape closes it: the answer is empty";
    });
    w_dialogo::forma = {.tipo = WindowType::Response, .elige_el_segundo = true};
    Window::open_response(QStringLiteral("w_dialogo"), QStringLiteral("parámetro"));
    EXPECT_TRUE(vista);
    // The window was opened with "parámetro" in the message; after Escape that text must not be
    // left to pass for an answer.
    EXPECT_EQ(rt::Application::instance().message().string_parm, QString());
    EXPECT_TRUE(answers.all_used());
}

TEST_F(FocoYTeclasDeDialogo, EscapeCierraYEnterPulsaElBotonPorOmisionSalvoQueLaVentanaLasTome)
{
    struct Caso {
        const char* nombre;
        w_dialogo::Forma forma;
        int tecla;
        Qt::KeyboardModifiers modificadores;
        bool en_cancelar; // the key is pressed with the focus on "Cancelar"
        bool sigue_abierta;
        QStringList bitacora;
    };
    // The logs tell the routes apart. A plain Escape goes through closequery, even when that
    // refuses; an Escape the window takes never gets there; Shift+Escape does nothing. Enter
    // presses the button that has the focus before the default one, hence "cancelar", and with no
    // default button it presses none.
    const QList<Caso> casos = {
        {"escape_cierra_preguntando", {}, Qt::Key_Escape, Qt::NoModifier, false, false, {"closequery"}},
        {"escape_en_hoja", {.tipo = WindowType::MdiSheet}, Qt::Key_Escape, Qt::NoModifier, false, false, {"closequery"}},
        {"escape_rehusado", {.rehusa_cerrar = true}, Qt::Key_Escape, Qt::NoModifier, false, true, {"closequery"}},
        {"escape_de_la_ventana", {.toma_escape = true}, Qt::Key_Escape, Qt::NoModifier, false, true, {"su escape"}},
        {"shift_escape", {}, Qt::Key_Escape, Qt::ShiftModifier, false, true, {}},
        {"enter_por_omision", {}, Qt::Key_Return, Qt::NoModifier, false, true, {"aceptar"}},
        {"enter_del_teclado_numerico", {}, Qt::Key_Enter, Qt::KeypadModifier, false, true, {"aceptar"}},
        {"enter_en_un_boton", {}, Qt::Key_Return, Qt::NoModifier, true, true, {"cancelar"}},
        {"enter_sin_boton_por_omision", {.con_boton_por_omision = false}, Qt::Key_Return, Qt::NoModifier, false, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        bitacora().clear();
        w_dialogo* w = abrir(c.forma);
        ASSERT_NE(w, nullptr);
        // The key may close and destroy the window, so from here on it is reached through the weak
        // reference and not through w.
        rt::WeakRef<Window> ref(w);
        QWidget* destino = c.en_cancelar ? static_cast<QWidget*>(w->cancelar) : w->primero;
        destino->setFocus();
        User::key(destino, c.tecla, c.modificadores);
        EXPECT_EQ(ref.get() && ref->is_open(), c.sigue_abierta);
        EXPECT_EQ(bitacora(), c.bitacora);
        if (Window* abierta = ref.get(); abierta && abierta->is_open()) {
            // A window that refused would stay open into the next case. This comes after the log
            // is compared, since the close adds another "closequery".
            static_cast<w_dialogo*>(abierta)->propia.rehusa_cerrar = false;
            abierta->close();
        }
        rt::Application::process_posted();
    }
}

TEST_F(FocoYTeclasDeDialogo, EscapeNoCierraElMarco)
{
    User::key(*marco, Qt::Key_Escape);
    EXPECT_TRUE(marco->is_open());
}

TEST_F(FocoYTeclasDeDialogo, UnCierrePedidoMientrasLaVentanaPreguntaEsperaLaRespuesta)
{
    // The frame's own question: a second close of the frame while it is up must not end the
    // program under it.
    {
        w_marco_de_dialogos::pregunta = true;
        // Answer 2 is No. The order is: close, closequery, box, the nested close recorded as
        // false, the answer, and then the outer close refused in its turn.
        CierreDuranteLaPregunta usuario([this] { return marco->widget(); }, 2);
        EXPECT_FALSE(marco->close());
        // A single entry shows that the nested close was turned away without raising a second
        // question.
        EXPECT_EQ(usuario.cerrado, QList<bool>{false});
        EXPECT_TRUE(marco->is_open());
        EXPECT_TRUE(marco->widget()->isVisible());
        w_marco_de_dialogos::pregunta = false;
    }
    // A sheet that asks before closing, closed again by its own title bar meanwhile.
    {
        w_dialogo* hoja = abrir({.tipo = WindowType::MdiSheet, .pregunta = true});
        ASSERT_NE(hoja, nullptr);
        // The sheet's own subwindow is the target, as its title bar would close it, and not the
        // widget inside.
        CierreDuranteLaPregunta usuario([hoja] { return static_cast<QWidget*>(hoja->sub_window()); }, 2);
        EXPECT_FALSE(hoja->close());
        EXPECT_EQ(usuario.cerrado, QList<bool>{false});
        EXPECT_TRUE(hoja->is_open());
        EXPECT_TRUE(hoja->sub_window()->isVisible());
        // The responder is still installed and would answer No again, so the question must be
        // switched off before the sheet can close.
        hoja->propia.pregunta = false;
        hoja->close();
    }
    // A box shown by a button of the window, not by its close.
    {
        w_dialogo* w = abrir({});
        ASSERT_NE(w, nullptr);
        rt::WeakRef<Window> ref(w);
        // Here no close is in progress, so the refusal must come from the box being up. Answer 1
        // merely dismisses the notice.
        CierreDuranteLaPregunta usuario([w] { return w->widget(); }, 1);
        QObject::connect(w->aceptar, &QPushButton::clicked, w->aceptar, [] { rt::message_box(QStringLiteral("Aviso"), QStringLiteral("Listo")); });
        User::click(w->aceptar);
        EXPECT_EQ(usuario.cerrado, QList<bool>{false});
        EXPECT_TRUE(ref.get() && ref->is_open());
        // Answered, the same close goes through.
        EXPECT_TRUE(w->widget()->close());
        // The window may already be destroyed by that close; a null reference counts as closed.
        EXPECT_FALSE(ref.get() && ref->is_open());
    }
    rt::Application::process_posted();
}
