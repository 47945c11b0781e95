#include "win/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <tuple>
#include <utility>

namespace rt {

namespace {
QSet<int>& held()
{
    static QSet<int> keys;
    return keys;
}

// Those of them the user's own key events pressed, as opposed to press() on their behalf.
QSet<int>& held_by_events()
{
    static QSet<int> keys;
    return keys;
}

// The modifiers of the input event being handled (the last key or mouse button event), so that
// a key test inside a click or a key sees what that event carried, also for events made by
// tests or sent by another program.
std::optional<Qt::KeyboardModifiers>& event_modifiers()
{
    static std::optional<Qt::KeyboardModifiers> m;
    return m;
}

Qt::KeyboardModifier modifier_of_key(int qt_key)
{
    switch (qt_key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

void forget_held_by_events()
{
    for (const int vk : std::as_const(held_by_events()))
        held().remove(vk);
    held_by_events().clear();
    event_modifiers().reset();
}

// A modifier the user's own key said was down, which this event of theirs says is up: its
// release went to a window that could not take it.
void drop_released_modifiers(Qt::KeyboardModifiers m, int except_qt_key)
{
    for (const auto& [tecla, modificador, qt_key] :
         {std::tuple{int(Keyboard::Shift), Qt::ShiftModifier, int(Qt::Key_Shift)},
          std::tuple{int(Keyboard::Control), Qt::ControlModifier, int(Qt::Key_Control)},
          std::tuple{int(Keyboard::Alt), Qt::AltModifier, int(Qt::Key_Alt)}})
        if (qt_key != except_qt_key && !m.testFlag(modificador) && held_by_events().remove(tecla))
            held().remove(tecla);
}

// Sees every key event before its receiver. A key belongs to the window it was pressed in: Qt
// drops the events meant for a window that a modal one covers, so a release that comes while
// a message box opens (before the window manager has given it the keyboard) never arrives.
// Every key the user held is therefore forgotten when their window is covered or loses the
// keyboard, and each key event's own modifiers correct the ones it carries; leaving the
// application forgets every key too.
class KeyTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            drop_released_modifiers(key->modifiers(), key->key());
            const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
            int vk = Keyboard::vk_from_qt(key->key(), keypad);
            // The pad's operator keys have codes of their own: a "*" typed on the letters is
            // not key 106 held down.
            if (!keypad && (vk == Keyboard::Multiply || vk == Keyboard::Add || vk == Keyboard::Subtract ||
                            vk == Keyboard::Divide))
                vk = 0;
            Qt::KeyboardModifiers m = key->modifiers();
            if (type == QEvent::KeyRelease)
                m &= ~Qt::KeyboardModifiers(modifier_of_key(key->key()));
            event_modifiers() = m;
            if (vk != 0 && !key->isAutoRepeat()) {
                if (type == QEvent::KeyPress) {
                    held().insert(vk);
                    held_by_events().insert(vk);
                } else {
                    held().remove(vk);
                    held_by_events().remove(vk);
                }
            }
        } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                   type == QEvent::MouseButtonDblClick) {
            const Qt::KeyboardModifiers m = static_cast<QInputEvent*>(event)->modifiers();
            event_modifiers() = m;
            // A mouse button says which modifiers are really down.
            drop_released_modifiers(m, 0);
        } else if (type == QEvent::WindowBlocked || type == QEvent::WindowDeactivate) {
            if (watched->isWindowType() || (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
                forget_held_by_events();
        } else if (type == QEvent::ApplicationDeactivate) {
            held().clear();
            held_by_events().clear();
            event_modifiers().reset();
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void Keyboard::track()
{
    static QPointer<KeyTracker> tracker;
    if (tracker || !QCoreApplication::instance())
        return;
    tracker = new KeyTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

int Keyboard::vk_from_qt(int k, bool keypad)
{
    if (keypad) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return Numpad0 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return Multiply;
        case Qt::Key_Plus: return Add;
        case Qt::Key_Minus: return Subtract;
        case Qt::Key_Slash: return Divide;
        case Qt::Key_Period:
        case Qt::Key_Comma: return Decimal;
        default: break;
        }
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return Key0 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return KeyA + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Enter;
    case Qt::Key_Shift: return Shift;
    case Qt::Key_Control: return Control;
    case Qt::Key_Alt: return Alt;
    case Qt::Key_Escape: return Escape;
    case Qt::Key_Space: return Space;
    case Qt::Key_PageUp: return PageUp;
    case Qt::Key_PageDown: return PageDown;
    case Qt::Key_End: return End;
    case Qt::Key_Home: return Home;
    case Qt::Key_Left: return Left;
    case Qt::Key_Up: return Up;
    case Qt::Key_Right: return Right;
    case Qt::Key_Down: return Down;
    case Qt::Key_Insert: return Insert;
    case Qt::Key_Delete: return Delete;
    case Qt::Key_Asterisk: return Multiply;
    case Qt::Key_Plus: return Add;
    case Qt::Key_Minus: return Subtract;
    case Qt::Key_Slash: return Divide;
    default: return 0;
    }
}

bool Keyboard::is_down(int vk)
{
    if (held().contains(vk))
        return true;
    // Qt keeps the modifiers of the last key event it saw, also a synthetic one; ours follow
    // every key and mouse button event.
    const Qt::KeyboardModifiers m = event_modifiers().value_or(QGuiApplication::queryKeyboardModifiers());
    switch (vk) {
    case Shift: return m.testFlag(Qt::ShiftModifier);
    case Control: return m.testFlag(Qt::ControlModifier);
    case Alt: return m.testFlag(Qt::AltModifier);
    default: return false;
    }
}

int Keyboard::flags_of(Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (modifiers.testFlag(Qt::ShiftModifier) || held().contains(Shift))
        flags |= FlagShift;
    if (modifiers.testFlag(Qt::ControlModifier) || held().contains(Control))
        flags |= FlagControl;
    return flags;
}

Qt::KeyboardModifiers Keyboard::held_modifiers()
{
    Qt::KeyboardModifiers m;
    m.setFlag(Qt::ShiftModifier, held().contains(Shift));
    m.setFlag(Qt::ControlModifier, held().contains(Control));
    m.setFlag(Qt::AltModifier, held().contains(Alt));
    return m;
}

void Keyboard::press(int vk) { held().insert(vk); }
void Keyboard::release(int vk) { held().remove(vk); }
void Keyboard::release_all()
{
    held().clear();
    held_by_events().clear();
    event_modifiers().reset();
}

} // namespace rt
