#pragma once

#include <QKeySequence>
#include <QString>

class QKeyEvent;

namespace rt {

// A menu item's shortcut as the program stores it: the virtual-key code (Keyboard) plus 256
// for Ctrl, 512 for Alt and 1024 for Shift. 0 is no shortcut. A modifier without a key (256,
// 512) is a stored value that answers no key; so is any code outside 0..2047 or whose key
// part is not a key the runtime knows.
class ShortcutCode {
public:
    enum : int { Ctrl = 256, Alt = 512, Shift = 1024, Max = 2047 };

    // True for 0 and for codes whose parts are all known, a lone modifier included.
    static bool is_valid(int code);
    // True when the code names a key that can be pressed.
    static bool answers_key(int code);
    // The key sequence of the code, or an empty one when it answers no key.
    static QKeySequence to_key_sequence(int code);
    // Readable form for messages ("Ctrl+F4"); "" when the code answers no key.
    static QString to_text(int code);
    // The code of a key press, or 0 when the key is not one a shortcut can name.
    static int from_key_event(const QKeyEvent& event);
    // The Qt key of a virtual-key code (with Qt::KeypadModifier for the numeric pad); 0 when
    // unknown.
    static int qt_key_from_vk(int vk);
};

} // namespace rt
