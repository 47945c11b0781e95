/*
 * Checks the integer codes that stand for shortcuts in both directions: from code to validity and
 * readable text, and from a key press to its code. A code is a key number below 256 plus 256 for
 * Ctrl, 512 for Alt and 1024 for Shift, so 1616 is 1024 + 512 + 80, Alt+Shift+P.
 */
#include "menu/ShortcutCode.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

using rt::ShortcutCode;

TEST(ShortcutCode, CodesAndTheKeysTheyName)
{
    struct Case {
        int code;
        bool valid;
        const char* keys; // "" when the code answers no key
    };
    // Valid and answering a key are separate: 0 and bare sums of modifiers pass is_valid yet give
    // empty text, while 255 fails although it is below 256.
    const Case cases[] = {
        {0, true, ""},
        {1136, true, "Shift+F1"},
        {324, true, "Ctrl+D"},
        {371, true, "Ctrl+F4"},
        {336, true, "Ctrl+P"},
        {114, true, "F3"},
        {112, true, "F1"},
        {561, true, "Alt+1"},
        {1616, true, "Alt+Shift+P"},
        {579, true, "Alt+C"},
        {256 + 106, true, "Ctrl+Num+*"}, // numeric pad
        {256, true, ""},             // a modifier without a key
        {512, true, ""},
        {256 + 512 + 1024, true, ""},
        {-1, false, ""},
        {2048, false, ""},
        {99999, false, ""},
        {255, false, ""},      // not a key the runtime knows
        {256 + 7, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutCode::is_valid(c.code), c.valid) << c.code;
        EXPECT_EQ(ShortcutCode::to_text(c.code).toStdString(), c.keys) << c.code;
        EXPECT_EQ(ShortcutCode::answers_key(c.code), *c.keys != '\0') << c.code;
    }
}

TEST(ShortcutCode, KeyPressesGiveTheirCode)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    // The keypad modifier changes the key number: Alt+1 is 512 + 49 = 561 on the main row and 512
    // + 97 = 609 on the pad. A press that has no code gives 0.
    const Case cases[] = {
        {Qt::Key_P, Qt::ControlModifier, 336},
        {Qt::Key_F1, Qt::ShiftModifier, 1136},
        {Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier, 1616},
        {Qt::Key_1, Qt::AltModifier, 561},
        {Qt::Key_1, Qt::AltModifier | Qt::KeypadModifier, 512 + 97},
        {Qt::Key_F3, Qt::NoModifier, 114},
        {Qt::Key_Control, Qt::ControlModifier, 0}, // the modifier alone
        {Qt::Key_P, Qt::MetaModifier, 0},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(ShortcutCode::from_key_event(event), c.code) << c.key;
    }
}
