#pragma once

#include <QEvent>
#include <QObject>

class QKeyEvent;
class QWidget;

namespace rt {

class Window;

// Keys the window that has the keyboard answers before the control that has it and before
// the frame's menu:
// - the keys of its class's table (WindowKeys), from any of its controls: a combo that would
//   take Ctrl+N as a letter to search for never sees it;
// - Ctrl+Tab in a control that keeps Tab for itself (one marked with k_keeps_tab) leaves that
//   control for the next one (the control gets leave_event()), instead of changing the sheet.
// Alt with a letter is not among them: the frame's menu shortcuts and titles come first on
// every sheet, and a window's own mnemonics use other letters.
// Installed on the application by each window that opens, so that it comes before the filters
// of the sheets' areas and of the frame's menu.
class SheetKeys : public QObject {
public:
    static void install();

    // The window whose controls hold this widget (the innermost: a sheet, not its frame).
    static Window* window_of(QWidget* widget);

    // The dynamic property that marks a control keeping Tab, and the event it then gets for
    // Ctrl+Tab; forward or back is in leave_forward().
    static constexpr const char* k_keeps_tab = "rt_keeps_tab";
    static QEvent::Type leave_event();
    static bool leave_forward(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool window_key(QWidget* receiver, QKeyEvent* k, bool press);
};

} // namespace rt
