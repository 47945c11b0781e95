#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>

class QWidget;

namespace rt {
class DataWindow;
class Window;
} // namespace rt

namespace rt::testing {

// The user's hands in tests: keys, typing, clicks on widgets, on a window's controls by name and
// on a DataWindow's cells and objects, menu choices by their captions, and waiting for the
// program. Everything goes through events, as the mouse and keyboard would deliver them; a
// control that is missing or not shown fails the test.
class User {
public:
    // A key pressed and released on a widget: Qt's shortcut question first, then the press.
    // True when something claimed the key as its shortcut on the question.
    static bool key(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {});
    // To the widget of the window that has the keyboard (the window itself when none has).
    static void key(Window& window, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {});
    // Keys as the window system delivers them: to the window `target` stands in, through Qt's
    // shortcuts, to the control that has its keyboard. While a modal window covers it they are
    // lost, as real keys are. Modifiers go down before the key and up after it.
    static void system_press(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void system_release(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void system_key(QWidget* target, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Plain ASCII text, typed that way.
    static void system_type(QWidget* target, const QString& text);
    // Text typed key by key; capitals with Shift.
    static void type(QWidget* target, const QString& text);
    static void type(Window& window, const QString& text);
    // Replaces the text of an edit, as selecting all, deleting and typing do.
    static void retype(QWidget* target, const QString& text);

    // The widget of the window that has the keyboard, or the window's own widget.
    static QWidget* focus(Window& window);
    // A control of the window by its name, or null with a test failure.
    static QWidget* control(Window& window, const QString& name);

    // A click (or double click) at a point of a widget (its middle by default), on whatever
    // child of it stands there. A disabled widget takes no click.
    static void click(QWidget* target, QPoint pos = k_middle, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void double_click(QWidget* target, QPoint pos = k_middle);
    // The pointer moved onto a point of a widget (its middle by default), no button held, on
    // whatever child of it stands there: as the mouse goes to an item before clicking it.
    static void hover(QWidget* target, QPoint pos = k_middle);
    static void click(Window& window, const QString& control_name);
    static void double_click(Window& window, const QString& control_name);

    // DataWindow: the keys go to the edit of the current cell, else to the control itself.
    static QWidget* keyboard(DataWindow& dw);
    static void key(DataWindow& dw, int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void type(DataWindow& dw, const QString& text);
    static void retype(DataWindow& dw, const QString& text);
    // Where a column's cell of a row is shown, in the control's viewport.
    static QPoint cell(DataWindow& dw, int row, const QString& column);
    // The middle of a drawn object of a row (0: of any row).
    static QPoint object(DataWindow& dw, const QString& name, int row = 0);
    // Clicks on the column's cell of the row, or on the object of that name drawn for the row
    // (0: any row).
    static void click(DataWindow& dw, int row, const QString& name, Qt::MouseButton button = Qt::LeftButton);
    static void double_click(DataWindow& dw, int row, const QString& name);
    static void click_at(DataWindow& dw, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
    static void double_click_at(DataWindow& dw, QPoint pos);

    // Chooses an item of the menu bar the window stands under by its captions, titles first
    // ("Archivo/Imprimir...": mnemonics and key hints left out): opens each menu with a click
    // and clicks the item. False when an item on the way is disabled; a caption that is not
    // shown also fails the test.
    static bool choose(Window& window, const QString& path);
    // The same in the next popup menu to show up (a popup runs its own loop, so the choice is
    // arranged before the program shows it). `before` runs first while the popup is up; an
    // empty path dismisses the popup.
    static void choose_in_popup(const QString& path, std::function<void()> before = {});

    // Runs the program's events until the condition holds; false when the time ran out.
    static bool wait_until(const std::function<bool()>& condition, int milliseconds = 10000);

    static constexpr QPoint k_middle{-1, -1};
};

} // namespace rt::testing
