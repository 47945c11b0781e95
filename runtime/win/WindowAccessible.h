#pragma once

#include <QAccessibleWidget>

namespace rt {

// A window that asks something, as a screen reader meets it: a response window is a dialog, a
// message box an alert that reads its message as its value; while either waits for its answer
// it says so with the modal state, so a reader knows the rest of the program waits too.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role);
    // Every response window and message box of the program is read this way once this has run.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};

} // namespace rt
