#pragma once

#include <QSet>
#include <Qt>

namespace rt {

// Virtual-key codes as the program's scripts name them, and whether a key is held down.
// Once track() has run, every key pressed and released in the program counts, so a letter
// held with the modifiers is seen too; tests may also say which keys are held through
// press()/release().
class Keyboard {
public:
    enum : int {
        Back = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18, Escape = 27, Space = 32,
        PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
        Insert = 45, Delete = 46, Key0 = 48, KeyA = 65, Numpad0 = 96, Multiply = 106, Add = 107,
        Subtract = 109, Decimal = 110, Divide = 111, F1 = 112
    };
    // Key flags of the "key" event.
    enum : int { FlagShift = 1, FlagControl = 2 };

    // Virtual-key code of a Qt key; keypad true for keys of the numeric pad. 0 when unknown.
    static int vk_from_qt(int qt_key, bool keypad = false);
    static bool is_down(int vk);
    // Key flags of a key event: its modifiers, and Shift or Ctrl said to be held.
    static int flags_of(Qt::KeyboardModifiers modifiers);
    // Shift, Control and Alt among the keys held, as the window system puts them into a mouse
    // event (a simulated user's clicks carry them too).
    static Qt::KeyboardModifiers held_modifiers();
    // Follows the key presses and releases of the whole application; the runtime calls it once.
    static void track();
    static void press(int vk);
    static void release(int vk);
    static void release_all();
};

} // namespace rt
