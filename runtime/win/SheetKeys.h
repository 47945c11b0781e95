#pragma once

#include <QEvent>
#include <QObject>

class QWidget;

namespace rt {

// Keys the window that has the keyboard answers before the frame around it:
// - Alt with a letter belongs first to the active sheet: when a label or button of the sheet
//   shows that letter as its mnemonic, the label's control takes the focus or the button is
//   pressed, and the frame's menu never gets the key. A letter the sheet does not use goes on
//   to the frame as usual. Another window answers its own letters the same way, its sheets'
//   left out.
// - Ctrl+Tab in a control that keeps Tab for itself (one marked with k_keeps_tab) leaves that
//   control for the next one (the control gets leave_event()), instead of changing the sheet.
// Installed on the application by each window that opens, so that it comes before the filters
// of the sheets' areas.
class SheetKeys : public QObject {
public:
    static void install();

    // The control of `area` whose mnemonic is the key, or null: a visible, enabled button,
    // or the buddy of a visible label.
    static QWidget* owner(QWidget* area, int qt_key);

    // The dynamic property that marks a control keeping Tab, and the event it then gets for
    // Ctrl+Tab; forward or back is in leave_forward().
    static constexpr const char* k_keeps_tab = "rt_keeps_tab";
    static QEvent::Type leave_event();
    static bool leave_forward(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int swallow_ = 0; // the key press that follows a mnemonic taken here
};

} // namespace rt
