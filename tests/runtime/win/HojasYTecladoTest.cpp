#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "dw/view/DwProgress.h"
#include "testing/User.h"
#include "menu/ShortcutCode.h"
#include "testing/Answers.h"
#include "support/accesibilidad.h"
#include "win/CoveredWindows.h"
#include "win/Keyboard.h"
#include "win/MessageBox.h"
#include "win/WindowKeys.h"
#include "win/Units.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using rt::Window;
using rt::WindowType;
using rt::testing::User;

namespace {

struct w_hk_marco : Window {
    w_hk_marco() : Window(WindowType::MdiFrame) { set_class_name(QStringLiteral("w_hk_marco")); }
};

// A sheet with a period chooser behind "Período:", a button "IVA", an edit, a password and notes
// of several lines; it may hold
// its showing, as a report does until its form is answered. Its key table starts something new
// with Ctrl+N; its own "key" event asks a question for Ctrl+Q and opens a response window for
// Ctrl+R, as windows do from their keys.
struct w_hk_hoja : Window {
    static inline bool retener = false;
    QComboBox* periodo = nullptr;
    QPushButton* iva = nullptr;
    QLineEdit* texto = nullptr;
    QLineEdit* clave = nullptr;
    QPlainTextEdit* notas = nullptr;
    int pulsado = 0;
    int nuevos = 0;
    QList<QPair<int, int>> teclas; // each key its "key" event got, with its flags

    w_hk_hoja() : Window(WindowType::MdiSheet)
    {
        set_class_name(QStringLiteral("w_hk_hoja"));
        define_event(QStringLiteral("open"), [this](const rt::Args&) {
            if (retener)
                hold_show();
            return rt::Value();
        });
        define_event(QStringLiteral("ue_nuevo"), [this](const rt::Args&) {
            ++nuevos;
            return rt::Value();
        });
        define_event(QStringLiteral("key"), [this](const rt::Args& a) {
            const int tecla = a.value(0).int_or(0);
            teclas.append({tecla, a.value(1).int_or(0)});
            if (a.value(1).int_or(0) != rt::Keyboard::FlagControl)
                return rt::Value(std::int32_t(0));
            if (tecla == rt::Keyboard::KeyA + ('Q' - 'A'))
                rt::message_box(QStringLiteral("Hoja"), QStringLiteral("¿Desea guardar?"), rt::Icon::Question,
                                rt::Buttons::YesNoCancel);
            else if (tecla == rt::Keyboard::KeyA + ('R' - 'A'))
                Window::open_response(QStringLiteral("w_hk_pregunta"));
            else
                return rt::Value(std::int32_t(0));
            return rt::Value(std::int32_t(1));
        });
    }

protected:
    void create_controls() override
    {
        resize(2400, 1600);
        auto* filas = new QVBoxLayout(widget());
        auto* etiqueta = new QLabel(QStringLiteral("Período:"), widget());
        periodo = new QComboBox(widget());
        periodo->addItems({QStringLiteral("Enero"), QStringLiteral("Febrero")});
        etiqueta->setBuddy(periodo);
        iva = new QPushButton(QStringLiteral("IVA"), widget());
        QObject::connect(iva, &QPushButton::clicked, iva, [this] { ++pulsado; });
        texto = new QLineEdit(widget());
        clave = new QLineEdit(widget());
        clave->setEchoMode(QLineEdit::Password);
        notas = new QPlainTextEdit(widget());
        for (QWidget* w : std::initializer_list<QWidget*>{etiqueta, periodo, iva, texto, clave, notas})
            filas->addWidget(w);
    }
};

struct w_hk_pregunta : Window {
    w_hk_pregunta() : Window(WindowType::Response) { set_class_name(QStringLiteral("w_hk_pregunta")); }
};

constexpr rt::WindowKey k_teclas_de_hoja[] = {{rt::ShortcutCode::Ctrl + 'N', "ue_nuevo", "Nuevo"}};
const rt::WindowKeys::Registration k_registro("w_hk_hoja", "Hoja de prueba", k_teclas_de_hoja);

QString texto_de(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return qobject_cast<QPlainTextEdit*>(w)->toPlainText();
}

QString nombre_del_foco()
{
    QWidget* f = QApplication::focusWidget();
    return f ? QString::fromLatin1(f->metaObject()->className()) : QStringLiteral("nada");
}

class HojasYTeclado : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& reg = rt::ClassRegistry::instance();
        reg.register_class<w_hk_marco>(QStringLiteral("w_hk_marco"));
        reg.register_class<w_hk_hoja>(QStringLiteral("w_hk_hoja"));
        reg.register_class<w_hk_pregunta>(QStringLiteral("w_hk_pregunta"));
        w_hk_hoja::retener = false;
        marco = Window::open(QStringLiteral("w_hk_marco"));
        ASSERT_NE(marco, nullptr);
        marco->widget()->setGeometry(0, 0, 1600, 1000);
        marco->widget()->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        w_hk_hoja::retener = false;
        for (Window* w : rt::Application::instance().open_windows())
            w->close();
        rt::Application::process_posted();
    }
    w_hk_hoja* hoja(rt::ArrangeOpen como = rt::ArrangeOpen::Original)
    {
        return dynamic_cast<w_hk_hoja*>(Window::open_sheet(QStringLiteral("w_hk_hoja"), marco, {}, como));
    }
    // Ctrl+`tecla` asks (Q) or opens the response window (R); the user lets go of the key and its
    // Ctrl while the question comes up, and answers it with `respuesta`: the box's button `boton`,
    // or the window (0).
    void preguntar(int tecla, int respuesta, int boton)
    {
        QWidget* marco_w = marco->widget()->window();
        const auto mientras = [&](QWidget* arriba) {
            User::system_release(marco_w, tecla, Qt::ControlModifier);
            User::system_key(arriba, respuesta);
        };
        rt::testing::Answers usuario;
        if (boton > 0)
            usuario.box(QStringLiteral("¿Desea guardar?"), boton, mientras);
        else
            usuario.drive(QStringLiteral("w_hk_pregunta"), [&](Window& w) {
                mientras(w.widget());
                w.close();
            });
        User::system_press(marco_w, tecla, Qt::ControlModifier);
        EXPECT_TRUE(usuario.all_used());
    }
    static bool tiene_el_teclado(Window& w)
    {
        QWidget* foco = QApplication::focusWidget();
        return foco && w.widget()->isAncestorOf(foco) && w.sub_window()->mdiArea()->activeSubWindow() == w.sub_window();
    }

    Window* marco = nullptr;
};

} // namespace

TEST_F(HojasYTeclado, ASheetHeldWhileItOpensShowsOnlyWhenToldAndThenTakesTheKeyboard)
{
    // Reports open layered (maximized): a maximized subwindow shows itself unless kept from it.
    for (const rt::ArrangeOpen como : {rt::ArrangeOpen::Original, rt::ArrangeOpen::Layered}) {
        SCOPED_TRACE(int(como));
        w_hk_hoja::retener = false;
        w_hk_hoja* primera = hoja(como);
        ASSERT_NE(primera, nullptr);
        w_hk_hoja::retener = true;
        w_hk_hoja* retenida = hoja(como);
        ASSERT_NE(retenida, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(retenida->is_show_held());
        EXPECT_FALSE(retenida->sub_window()->isVisible()) << "nothing empty shows while the form is asked";
        EXPECT_TRUE(tiene_el_teclado(*primera)) << "the sheet before keeps the keyboard meanwhile";

        retenida->show_held();
        QApplication::processEvents();
        EXPECT_FALSE(retenida->is_show_held());
        EXPECT_TRUE(retenida->sub_window()->isVisible());
        EXPECT_EQ(retenida->sub_window()->isMaximized(), como == rt::ArrangeOpen::Layered);
        EXPECT_TRUE(User::wait_until([&] { return tiene_el_teclado(*retenida); }));

        // One closed before it was shown (the form cancelled) never shows.
        w_hk_hoja* cancelada = hoja(como);
        ASSERT_NE(cancelada, nullptr);
        rt::WeakRef<Window> ref(cancelada);
        EXPECT_FALSE(cancelada->sub_window()->isVisible());
        EXPECT_TRUE(cancelada->close());
        rt::Application::process_posted();
        EXPECT_FALSE(ref.get() && ref->is_open());
        EXPECT_TRUE(tiene_el_teclado(*retenida)) << "the sheet that had the keyboard keeps it";
        EXPECT_TRUE(primera->close());
        EXPECT_TRUE(retenida->close());
        rt::Application::process_posted();
    }
}

TEST_F(HojasYTeclado, ASheetOpenedMaximisedRestoresToTheSizeItsCodeGaveIt)
{
    w_hk_hoja* h = hoja(rt::ArrangeOpen::Layered);
    ASSERT_NE(h, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(h->sub_window()->isMaximized());
    h->sub_window()->showNormal();
    QApplication::processEvents();
    const QSize pedido(rt::Units::to_px_x(2400), rt::Units::to_px_y(1600));
    EXPECT_EQ(h->sub_window()->size(), pedido.boundedTo(marco->mdi_area()->viewport()->size()));
}

TEST_F(HojasYTeclado, TheWindowsOwnKeysWorkFromEveryControlAheadOfIt)
{
    w_hk_hoja* h = hoja();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(User::wait_until([&] { return tiene_el_teclado(*h); }));
    int n = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{h->periodo, h->iva, h->texto}) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        QApplication::processEvents();
        const QString periodo = h->periodo->currentText();
        User::system_key(control, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(h->nuevos, ++n);
        EXPECT_EQ(h->periodo->currentText(), periodo) << "a combo does not take Ctrl+N as a letter to look for";
        EXPECT_EQ(h->texto->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), control);
    }
}

// Qt drops the keys that reach a window a modal one covers; under a window manager the release
// of a modifier held for the key that asked often comes before the box has the keyboard. What
// is typed after the answer goes where the focus is, as typed, whatever was held.
TEST_F(HojasYTeclado, TypingAfterAQuestionGoesWhereTheFocusIsAsTyped)
{
    w_hk_hoja* h = hoja();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(User::wait_until([&] { return tiene_el_teclado(*h); }));
    QWidget* marco_w = marco->widget()->window();
    const struct {
        const char* caso;
        int tecla;       // with Ctrl: asks (Q) or opens a response window (R)
        int respuesta;   // the key that answers
        int boton;       // the button it presses
        const char* escrito;
    } casos[] = {
        {"question answered No", Qt::Key_Q, Qt::Key_N, 2, "nada nuevo"},
        {"question cancelled", Qt::Key_Q, Qt::Key_Escape, 3, "queda"},
        {"question answered Yes", Qt::Key_Q, Qt::Key_S, 1, "si quiero"},
        {"response window", Qt::Key_R, Qt::Key_Return, 0, "reintento"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        h->texto->clear();
        h->texto->setFocus();
        QApplication::setActiveWindow(marco_w);
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == h->texto; }));
        {
            preguntar(c.tecla, c.respuesta, c.boton);
            QApplication::setActiveWindow(marco_w);
            User::system_type(marco_w, QString::fromLatin1(c.escrito));
            h->teclas.clear();
            User::system_key(marco_w, Qt::Key_F2);
        }
        EXPECT_EQ(h->texto->text(), QString::fromLatin1(c.escrito));
        EXPECT_EQ(h->teclas, (QList<QPair<int, int>>{{rt::Keyboard::F1 + 1, 0}})) << "F2 alone, no Ctrl with it";
        EXPECT_FALSE(rt::Keyboard::is_down(rt::Keyboard::Control));
        EXPECT_EQ(h->nuevos, 0);
    }
}

TEST_F(HojasYTeclado, AProgressBoxGivesTheKeyboardBackWhereItWas)
{
    w_hk_hoja* h = hoja();
    ASSERT_NE(h, nullptr);
    h->texto->setFocus();
    ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == h->texto; }));
    {
        rt::DwProgress progreso(h->widget(), QStringLiteral("Recuperando filas…"));
        // The box shows only after a second of work.
        QThread::msleep(1100);
        progreso.step(10);
        ASSERT_TRUE(progreso.shown());
        QApplication::processEvents();
    }
    QApplication::processEvents();
    EXPECT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == h->texto; }))
        << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_EQ(QApplication::activeWindow(), marco->widget()->window());
}

// A report holds its sheet (maximized, as reports open) while its form is asked; Escape on the
// form closes it unseen, and the sheets the user had stay maximized.
TEST_F(HojasYTeclado, EscapeOnAHeldSheetsFormLeavesTheMaximizedSheetsMaximized)
{
    w_hk_hoja* uno = hoja(rt::ArrangeOpen::Layered);
    w_hk_hoja* dos = hoja(rt::ArrangeOpen::Layered);
    ASSERT_TRUE(uno && dos);
    QApplication::processEvents();
    ASSERT_TRUE(dos->sub_window()->isMaximized());
    const Qt::WindowStates antes_uno = uno->sub_window()->windowState();
    const QSize antes_uno_tamano = uno->sub_window()->size();
    w_hk_hoja::retener = true;
    w_hk_hoja* retenida = hoja(rt::ArrangeOpen::Layered);
    ASSERT_NE(retenida, nullptr);
    {
        rt::testing::Answers usuario;
        usuario.drive(QStringLiteral("w_hk_pregunta"), [](Window& w) {
            User::system_key(w.widget(), Qt::Key_Escape);
        });
        Window::open_response(QStringLiteral("w_hk_pregunta"));
    }
    retenida->close();
    rt::Application::process_posted();
    QApplication::processEvents();
    EXPECT_EQ(uno->sub_window()->windowState(), antes_uno);
    EXPECT_EQ(uno->sub_window()->size(), antes_uno_tamano);
    EXPECT_TRUE(dos->sub_window()->isMaximized());
    EXPECT_EQ(dos->sub_window()->size(), marco->mdi_area()->viewport()->size());
    // The sheets stay maximized as the user goes from one to the other.
    marco->mdi_area()->setActiveSubWindow(uno->sub_window());
    QApplication::processEvents();
    EXPECT_TRUE(uno->sub_window()->isMaximized());
    EXPECT_EQ(uno->sub_window()->size(), marco->mdi_area()->viewport()->size());
    // Closing the maximized sheet (a report closed with Ctrl+F4) leaves the next one maximized.
    EXPECT_TRUE(uno->close());
    rt::Application::process_posted();
    QApplication::processEvents();
    EXPECT_EQ(marco->mdi_area()->activeSubWindow(), dos->sub_window());
    EXPECT_TRUE(dos->sub_window()->isMaximized());
}

namespace {

// A sheet whose "Salvar" asks a question and goes on working on itself after the answer, and
// whose "Cerrar" closes it.
struct w_hk_con_pregunta : Window {
    QPushButton* salvar = nullptr;
    QPushButton* cerrar = nullptr;
    QLineEdit* texto = nullptr;
    int despues = 0; // what the save did after its question
    std::function<void()> mientras_pregunta;

    w_hk_con_pregunta() : Window(WindowType::MdiSheet) { set_class_name(QStringLiteral("w_hk_con_pregunta")); }

protected:
    void create_controls() override
    {
        resize(2400, 1600);
        auto* filas = new QVBoxLayout(widget());
        salvar = new QPushButton(QStringLiteral("Salvar"), widget());
        cerrar = new QPushButton(QStringLiteral("Cerrar el reporte"), widget());
        texto = new QLineEdit(widget());
        for (QWidget* w : std::initializer_list<QWidget*>{salvar, cerrar, texto})
            filas->addWidget(w);
        QObject::connect(cerrar, &QPushButton::clicked, cerrar, [this] { close(); });
        QObject::connect(salvar, &QPushButton::clicked, salvar, [this] {
            rt::message_box(QStringLiteral("Salvar"), QStringLiteral("¿Salvar?"), rt::Icon::Question, rt::Buttons::YesNo);
            ++despues;
            texto->setText(QStringLiteral("salvado"));
        });
    }
};

void accion(QWidget* w, const QString& nombre)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_TRUE(a && a->actionInterface());
    rt::CoveredWindows::run_outside_request([&] { a->actionInterface()->doAction(nombre); });
}

} // namespace

// While a question of a sheet is up, nothing reaches the sheet: not the mouse, not the keys, not
// a screen reader's actions; after the answer its code goes on, on a sheet still there.
TEST_F(HojasYTeclado, NothingReachesASheetUnderAQuestionWhateverSendsIt)
{
    rt::ClassRegistry::instance().register_class<w_hk_con_pregunta>(QStringLiteral("w_hk_con_pregunta"));
    auto* h = dynamic_cast<w_hk_con_pregunta*>(Window::open_sheet(QStringLiteral("w_hk_con_pregunta"), marco));
    ASSERT_NE(h, nullptr);
    rt::WeakRef<Window> viva(h);
    QWidget* ventana = marco->widget()->window();
    ASSERT_TRUE(User::wait_until([&] { return tiene_el_teclado(*h); }));
    h->texto->setFocus();
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("¿Salvar?"), 2, [&](QWidget*) {
            // A screen reader presses "Cerrar el reporte", gives the edit the keyboard, presses
            // "Salvar" again; the mouse clicks "Cerrar"; Escape is pressed on the sheet.
            accion(h->cerrar, QAccessibleActionInterface::pressAction());
            accion(h->salvar, QAccessibleActionInterface::pressAction());
            accion(h->texto, QAccessibleActionInterface::setFocusAction());
            QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, {},
                              h->cerrar->mapTo(ventana, h->cerrar->rect().center()));
            User::system_key(ventana, Qt::Key_Escape);
            QTest::qWait(300); // a pressed button clicks a moment later
            EXPECT_TRUE(viva.get() && viva->is_open());
        });
        User::click(h->salvar);
        EXPECT_TRUE(usuario.all_used());
    }
    QTest::qWait(300);
    ASSERT_TRUE(viva.get() && viva->is_open());
    EXPECT_EQ(h->despues, 1) << "the save ran once, and went on after its answer";
    EXPECT_EQ(h->texto->text(), QStringLiteral("salvado"));
    EXPECT_TRUE(h->cerrar->isEnabled()) << "enabled again once the request is over";

    // Closed under its own question all the same (a timer, another program): the code that
    // asked still finds its window until the question is answered.
    {
        rt::testing::Answers usuario;
        usuario.box(QStringLiteral("¿Salvar?"), 2, [&](QWidget*) { h->close(); });
        User::click(h->salvar);
    }
    EXPECT_EQ(h->despues, 2);
    EXPECT_FALSE(viva.get() && viva->is_open());
    rt::Application::process_posted();
}

namespace {

QAbstractButton* boton_de(QWidget* ventana, const QString& texto)
{
    for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>())
        if (b->text().remove(u'&') == texto)
            return b;
    return nullptr;
}

} // namespace

// A question over a sheet, read and answered by a screen reader: the question and its
// buttons read as they are, enabled and pressable, while the sheet under it refuses a press.
TEST_F(HojasYTeclado, AScreenReaderReadsAndAnswersAQuestionButNothingUnderIt)
{
    rt::ClassRegistry::instance().register_class<w_hk_con_pregunta>(QStringLiteral("w_hk_con_pregunta"));
    auto* h = dynamic_cast<w_hk_con_pregunta*>(Window::open_sheet(QStringLiteral("w_hk_con_pregunta"), marco));
    ASSERT_NE(h, nullptr);
    rt::WeakRef<Window> viva(h);
    const struct {
        const char* boton;
        int respuesta;
    } casos[] = {{"Sí", 1}, {"No", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.boton);
        bool leida = false;
        QTimer::singleShot(0, h->widget(), [&] {
            QWidget* caja = nullptr;
            ASSERT_TRUE(User::wait_until([&] { return (caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }));
            const LecturaDelLector pregunta = leer_como_el_lector(caja);
            EXPECT_TRUE(pregunta.habilitado);
            EXPECT_TRUE(pregunta.modal);
            EXPECT_EQ(pregunta.papel, QAccessible::AlertMessage);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(caja)->text(QAccessible::Value), QStringLiteral("¿Salvar?"));
            for (const char* texto : {"Sí", "No"}) {
                QAbstractButton* b = boton_de(caja, QString::fromUtf8(texto));
                ASSERT_NE(b, nullptr) << texto;
                const LecturaDelLector l = leer_como_el_lector(b, "GetActions");
                EXPECT_TRUE(l.habilitado) << texto;
                EXPECT_TRUE(l.acciones.contains(QAccessibleActionInterface::pressAction())) << texto;
            }
            // The bridge's readings find the sheet as it is; only what acts finds it refusing.
            const struct {
                const char* metodo;
                bool actua;
            } pedidos[] = {{"GetState", false}, {"GetActions", false}, {"GetName", false}, {"Contains", false},
                           {"DoAction", true},  {"GrabFocus", true},   {"SetCurrentValue", true},
                           {"SetTextContents", true}, {"Desconocido", true}};
            for (const auto& p : pedidos) {
                bool debajo = false, arriba = false;
                rt::CoveredWindows::run_bridge_request(QString::fromLatin1(p.metodo), [&] {
                    debajo = h->cerrar->isEnabled();
                    arriba = boton_de(caja, QString::fromUtf8(c.boton))->isEnabled();
                });
                EXPECT_EQ(debajo, !p.actua) << p.metodo;
                EXPECT_TRUE(arriba) << p.metodo;
            }
            accion(h->cerrar, QAccessibleActionInterface::pressAction());
            accion(boton_de(caja, QString::fromUtf8(c.boton)), QAccessibleActionInterface::pressAction());
            leida = true;
        });
        // A box as the program shows one: a child of the frame's window, which it covers.
        QMessageBox caja(QMessageBox::Question, QStringLiteral("Salvar"), QStringLiteral("¿Salvar?"), QMessageBox::NoButton,
                         marco->widget()->window());
        const QList<QAbstractButton*> botones{caja.addButton(QStringLiteral("&Sí"), QMessageBox::AcceptRole),
                                              caja.addButton(QStringLiteral("&No"), QMessageBox::AcceptRole)};
        caja.exec();
        EXPECT_TRUE(leida);
        EXPECT_EQ(botones.indexOf(caja.clickedButton()) + 1, c.respuesta);
        QTest::qWait(300); // a pressed button clicks a moment later
        EXPECT_TRUE(viva.get() && viva->is_open()) << "the press on the sheet under the question did nothing";
        EXPECT_TRUE(h->cerrar->isEnabled());
    }
}

// A drop-down list reads its label as its name and what it shows as its value, and gives a
// reader its list with the shown item selected, or the edit with what was typed.
TEST_F(HojasYTeclado, AListGivesItsLabelAndWhatItShows)
{
    w_hk_hoja* h = hoja();
    ASSERT_NE(h, nullptr);
    const struct {
        bool editable;
        int actual;
        const char* escrito;
        const char* muestra;
    } casos[] = {{false, 0, "", "Enero"}, {false, 1, "", "Febrero"}, {true, 1, "Marzo de 2026", "Marzo de 2026"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.muestra);
        h->periodo->setEditable(c.editable);
        h->periodo->setCurrentIndex(c.actual);
        if (c.editable)
            h->periodo->lineEdit()->setText(QString::fromUtf8(c.escrito));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(h->periodo);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->role(), QAccessible::ComboBox);
        EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Período:"));
        EXPECT_EQ(a->text(QAccessible::Value), QString::fromUtf8(c.muestra));
        ASSERT_EQ(a->childCount(), c.editable ? 2 : 1);
        ASSERT_TRUE(a->child(0));
        EXPECT_EQ(a->indexOfChild(a->child(0)), 0);
        EXPECT_EQ(elegidos_de_la_lista(a), QStringList{h->periodo->itemText(c.actual)});
        if (c.editable) {
            QAccessibleInterface* edit = a->child(1);
            ASSERT_TRUE(edit && edit->textInterface());
            EXPECT_EQ(edit->textInterface()->text(0, edit->textInterface()->characterCount()), QString::fromUtf8(c.escrito));
        }
    }
}

// The question comes up as a window of its own over the sheet, the keyboard goes to it and the
// answer is a key; the keys typed next land where the caret was, over the selection there was.
TEST_F(HojasYTeclado, WhatIsTypedAfterAQuestionLandsWhereTheUserLeftOff)
{
    w_hk_hoja* h = hoja();
    ASSERT_NE(h, nullptr);
    QWidget* ventana = marco->widget()->window();
    const struct {
        const char* caso;
        QWidget* campo;
        const char* antes;
        int desde; // the selection's anchor, at the caret when there is none
        int caret;
        int tecla; // with Ctrl: asks (Q) or opens a response window (R)
        int respuesta;
        int boton; // 0: the response window
        const char* escrito;
        const char* guardado;
    } casos[] = {
        {"line, caret at its end, Cancelar by Escape", h->texto, "Zona 10", 7, 7, Qt::Key_Q, Qt::Key_Escape, 3, ", Ciudad",
         "Zona 10, Ciudad"},
        {"line, caret inside, No by n", h->texto, "Avenida Sur", 7, 7, Qt::Key_Q, Qt::Key_N, 2, " Reforma",
         "Avenida Reforma Sur"},
        {"line, a word selected backwards, Sí by Enter", h->texto, "Avenida Sur", 11, 8, Qt::Key_Q, Qt::Key_Return, 1,
         "Norte", "Avenida Norte"},
        {"password, caret at its end", h->clave, "Secreto-9137", 12, 12, Qt::Key_Q, Qt::Key_Escape, 3, " Perez",
         "Secreto-9137 Perez"},
        {"notes, caret at the end of the first line", h->notas, "primera\nsegunda", 7, 7, Qt::Key_Q, Qt::Key_N, 2, " y mas",
         "primera y mas\nsegunda"},
        {"line, a response window closed by Enter", h->texto, "Zona 10", 7, 7, Qt::Key_R, Qt::Key_Return, 0, ", Ciudad",
         "Zona 10, Ciudad"},
        {"notes, a response window", h->notas, "primera\nsegunda", 0, 3, Qt::Key_R, Qt::Key_Return, 0, "X", "Xmera\nsegunda"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QApplication::setActiveWindow(ventana);
        c.campo->setFocus();
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == c.campo; }));
        if (auto* e = qobject_cast<QLineEdit*>(c.campo)) {
            e->setText(QString::fromLatin1(c.antes));
            e->setSelection(c.desde, c.caret - c.desde);
        } else {
            auto* n = qobject_cast<QPlainTextEdit*>(c.campo);
            n->setPlainText(QString::fromLatin1(c.antes));
            QTextCursor cursor = n->textCursor();
            cursor.setPosition(c.desde);
            cursor.setPosition(c.caret, QTextCursor::KeepAnchor);
            n->setTextCursor(cursor);
        }
        preguntar(c.tecla, c.respuesta, c.boton);
        // The window manager gives the keyboard back to the window under the question; nobody
        // clicks the field.
        QApplication::setActiveWindow(ventana);
        ASSERT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == c.campo; })) << "foco en " << nombre_del_foco().toStdString();
        User::system_type(ventana, QString::fromLatin1(c.escrito));
        EXPECT_EQ(texto_de(c.campo), QString::fromLatin1(c.guardado));
    }
}

// A sheet closed by its code or by the user hands the keyboard to a control of the sheet now in
// front (maximized ones show their controls a moment after themselves), the last one to the
// frame's first control: letters typed next reach it at once.
TEST_F(HojasYTeclado, AfterASheetClosesTheSheetNowInFrontHasTheKeyboard)
{
    QWidget* ventana = marco->widget()->window();
    // A search field in the frame's tool bar.
    QToolBar* barra = static_cast<QMainWindow*>(ventana)->addToolBar(QStringLiteral("Búsqueda"));
    auto* buscar = new QLineEdit(barra);
    barra->addWidget(buscar);
    const struct {
        const char* caso;
        rt::ArrangeOpen como;
        int tecla; // closes the sheet in front; 0: its code closes it
        Qt::KeyboardModifiers mods;
    } casos[] = {
        {"closed by its code", rt::ArrangeOpen::Original, 0, Qt::NoModifier},
        {"Ctrl+F4", rt::ArrangeOpen::Original, Qt::Key_F4, Qt::ControlModifier},
        {"maximized, closed by its code", rt::ArrangeOpen::Layered, 0, Qt::NoModifier},
        {"maximized, Ctrl+F4", rt::ArrangeOpen::Layered, Qt::Key_F4, Qt::ControlModifier},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w_hk_hoja* uno = hoja(c.como);
        ASSERT_NE(uno, nullptr);
        ASSERT_TRUE(User::wait_until([&] { return tiene_el_teclado(*uno); })) << "foco en " << nombre_del_foco().toStdString();
        uno->clave->setFocus();
        w_hk_hoja* dos = hoja(c.como);
        ASSERT_NE(dos, nullptr);
        ASSERT_TRUE(User::wait_until([&] { return tiene_el_teclado(*dos); }));
        if (c.tecla)
            User::system_key(ventana, c.tecla, c.mods);
        else
            dos->close();
        rt::Application::process_posted();
        // A control of the sheet in front, the one left there when the sheets stand side by side.
        const auto en_uno = [&] { return QApplication::focusWidget() && uno->widget()->isAncestorOf(QApplication::focusWidget()); };
        ASSERT_TRUE(User::wait_until(en_uno)) << "foco en " << nombre_del_foco().toStdString();
        if (c.como == rt::ArrangeOpen::Original) {
            EXPECT_EQ(QApplication::focusWidget(), uno->clave);
        }
        QWidget* campo = QApplication::focusWidget();
        User::system_type(ventana, QStringLiteral("abc"));
        EXPECT_TRUE(texto_de(campo).endsWith(QStringLiteral("abc"))) << texto_de(campo).toStdString();
        // The last sheet closed: the frame's first control.
        uno->close();
        rt::Application::process_posted();
        EXPECT_TRUE(User::wait_until([&] { return QApplication::focusWidget() == buscar; })) << "foco en " << nombre_del_foco().toStdString();
        buscar->clear();
        User::system_type(ventana, QStringLiteral("abc"));
        EXPECT_EQ(buscar->text(), QStringLiteral("abc"));
    }
}
