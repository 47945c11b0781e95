/*
 * Translates between the integer a shortcut is stored as and Qt's keys, in both directions,
 * without keeping any state. The low byte of a code is the virtual key and the bits above it are
 * the modifiers. One table decides which keys are known, and both the validity checks and the
 * conversion to a key sequence rest on it. Key presses go the other way, through Keyboard, and add
 * the same modifier bits.
 */
#include "menu/ShortcutCode.h"

#include "win/Keyboard.h"

#include <QKeyEvent>

namespace rt {

int ShortcutCode::qt_key_from_vk(int vk)
{
    // Letters, digits and function keys run consecutively in both numberings, so the offset
    // carries over: KeyA + 2 gives Qt::Key_C.
    if (vk >= Keyboard::KeyA && vk < Keyboard::KeyA + 26)
        return Qt::Key_A + (vk - Keyboard::KeyA);
    if (vk >= Keyboard::Key0 && vk < Keyboard::Key0 + 10)
        return Qt::Key_0 + (vk - Keyboard::Key0);
    if (vk >= Keyboard::F1 && vk < Keyboard::F1 + 24)
        return Qt::Key_F1 + (vk - Keyboard::F1);
    // The keypad flag keeps these digits apart from those of the main keyboard, which share the
    // same Qt::Key values.
    if (vk >= Keyboard::Numpad0 && vk < Keyboard::Numpad0 + 10)
        return int(Qt::KeypadModifier) | (Qt::Key_0 + (vk - Keyboard::Numpad0));
    switch (vk) {
    case Keyboard::Back: return Qt::Key_Backspace;
    case Keyboard::Tab: return Qt::Key_Tab;
    case Keyboard::Enter: return Qt::Key_Return;
    case Keyboard::Escape: return Qt::Key_Escape;
    case Keyboard::Space: return Qt::Key_Space;
    case Keyboard::PageUp: return Qt::Key_PageUp;
    case Keyboard::PageDown: return Qt::Key_PageDown;
    case Keyboard::End: return Qt::Key_End;
    case Keyboard::Home: return Qt::Key_Home;
    case Keyboard::Left: return Qt::Key_Left;
    case Keyboard::Up: return Qt::Key_Up;
    case Keyboard::Right: return Qt::Key_Right;
    case Keyboard::Down: return Qt::Key_Down;
    case Keyboard::Insert: return Qt::Key_Insert;
    case Keyboard::Delete: return Qt::Key_Delete;
    case Keyboard::Multiply: return int(Qt::KeypadModifier) | Qt::Key_Asterisk;
    case Keyboard::Add: return int(Qt::KeypadModifier) | Qt::Key_Plus;
    case Keyboard::Subtract: return int(Qt::KeypadModifier) | Qt::Key_Minus;
    case Keyboard::Decimal: return int(Qt::KeypadModifier) | Qt::Key_Period;
    case Keyboard::Divide: return int(Qt::KeypadModifier) | Qt::Key_Slash;
    // 0 means unknown here, and is_valid relies on it.
    default: return 0;
    }
}

bool ShortcutCode::is_valid(int code)
{
    // Max is 255 + 256 + 512 + 1024, so a code within the range has no bits besides the key byte
    // and the three modifiers.
    if (code < 0 || code > Max)
        return false;
    const int vk = code & 0xFF;
    // An empty key part passes, so 0 and 768 (Ctrl and Alt alone) are valid; answers_key is the
    // stricter test.
    return vk == 0 || qt_key_from_vk(vk) != 0;
}

bool ShortcutCode::answers_key(int code) { return is_valid(code) && (code & 0xFF) != 0; }

QKeySequence ShortcutCode::to_key_sequence(int code)
{
    if (!answers_key(code))
        return {};
    // The key may already carry the keypad flag, so the modifiers are or-ed into the same integer:
    // Ctrl + F1 + 3 reads as "Ctrl+F4".
    int key = qt_key_from_vk(code & 0xFF);
    if (code & Ctrl)
        key |= int(Qt::ControlModifier);
    if (code & Alt)
        key |= int(Qt::AltModifier);
    if (code & Shift)
        key |= int(Qt::ShiftModifier);
    return QKeySequence(key);
}

QString ShortcutCode::to_text(int code) { return to_key_sequence(code).toString(QKeySequence::PortableText); }

int ShortcutCode::from_key_event(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    // The stored form has no bit for Meta; without this test Meta with a key would count as the
    // plain key.
    if (m.testFlag(Qt::MetaModifier))
        return 0;
    const int vk = Keyboard::vk_from_qt(event.key(), m.testFlag(Qt::KeypadModifier));
    // A modifier pressed alone is not a shortcut.
    if (vk == 0 || vk == Keyboard::Shift || vk == Keyboard::Control || vk == Keyboard::Alt)
        return 0;
    // Each modifier is added at most once: Ctrl and Shift together put 1280 on top of the key.
    int code = vk;
    if (m.testFlag(Qt::ControlModifier))
        code += Ctrl;
    if (m.testFlag(Qt::AltModifier))
        code += Alt;
    if (m.testFlag(Qt::ShiftModifier))
        code += Shift;
    return code;
}

} // namespace rt
