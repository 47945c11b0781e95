#include "win/Keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

using rt::Keyboard;

namespace {

void enviar(QWidget& destino, QEvent::Type tipo, int tecla, bool repetida = false,
            Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QKeyEvent e(tipo, tecla, modificadores, QString(), repetida);
    QApplication::sendEvent(&destino, &e);
}

} // namespace

// A letter held with the modifiers is seen from the keys the user presses and releases anywhere
// in the program, as the support chord needs.
TEST(TeclasSostenidas, PressesAndReleasesAnywhereAreFollowed)
{
    Keyboard::release_all();
    QWidget w;
    const int q = Keyboard::KeyA + ('Q' - 'A');
    EXPECT_FALSE(Keyboard::is_down(q));
    enviar(w, QEvent::KeyPress, Qt::Key_Q);
    enviar(w, QEvent::KeyPress, Qt::Key_F5);
    EXPECT_TRUE(Keyboard::is_down(q));
    EXPECT_TRUE(Keyboard::is_down(Keyboard::F1 + 4));
    // The keyboard's own repeats neither press nor release.
    enviar(w, QEvent::KeyRelease, Qt::Key_Q, true);
    EXPECT_TRUE(Keyboard::is_down(q));
    enviar(w, QEvent::KeyRelease, Qt::Key_Q);
    EXPECT_FALSE(Keyboard::is_down(q));
    // Leaving the program forgets what was held: its release would never arrive.
    QEvent fuera(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &fuera);
    EXPECT_FALSE(Keyboard::is_down(Keyboard::F1 + 4));
}

// The pad's "*", "+", "-" and "/" are keys of their own: held only when they come from the pad,
// not when the same signs are typed on the letters.
TEST(TeclasSostenidas, ThePadsOperatorKeysAreHeldOnlyFromThePad)
{
    const struct {
        int tecla;
        int codigo;
    } casos[] = {{Qt::Key_Asterisk, Keyboard::Multiply},
                 {Qt::Key_Plus, Keyboard::Add},
                 {Qt::Key_Minus, Keyboard::Subtract},
                 {Qt::Key_Slash, Keyboard::Divide}};
    QWidget w;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        Keyboard::release_all();
        enviar(w, QEvent::KeyPress, c.tecla, false, Qt::ShiftModifier);
        EXPECT_FALSE(Keyboard::is_down(c.codigo));
        enviar(w, QEvent::KeyRelease, c.tecla, false, Qt::ShiftModifier);
        enviar(w, QEvent::KeyPress, c.tecla, false, Qt::KeypadModifier);
        EXPECT_TRUE(Keyboard::is_down(c.codigo));
        enviar(w, QEvent::KeyRelease, c.tecla, false, Qt::KeypadModifier);
        EXPECT_FALSE(Keyboard::is_down(c.codigo));
    }
}

// A modifier whose release never reached us (a shortcut opened a dialog while it was held)
// is not held forever: the next mouse button says which modifiers are down, so a plain
// double-click after Alt+B is a plain double-click. One still down stays down.
TEST(TeclasSostenidas, AMouseButtonForgetsAModifierWhoseReleaseWasLost)
{
    Keyboard::release_all();
    QWidget w;
    enviar(w, QEvent::KeyPress, Qt::Key_Alt, false, Qt::AltModifier);
    enviar(w, QEvent::KeyPress, Qt::Key_Control, false, Qt::AltModifier | Qt::ControlModifier);
    ASSERT_TRUE(Keyboard::is_down(Keyboard::Alt));
    // The releases are lost; the double-click comes with Control alone.
    QMouseEvent doble(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    QApplication::sendEvent(&w, &doble);
    EXPECT_FALSE(Keyboard::is_down(Keyboard::Alt));
    EXPECT_TRUE(Keyboard::is_down(Keyboard::Control));
    Keyboard::release_all();
}
