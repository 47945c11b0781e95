#pragma once

#include "core/Object.h"

#include <QPointer>
#include <QWidget>

namespace rt {

class Window;

// The QWidget of a plain window or sheet: hands close, resize, key, activation and a double click
// on its background ("doubleclicked", x and y in units) to its Window, and where a side panel
// stands to its frame. As a sheet it watches its QMdiSubWindow: the keyboard landing on the sheet's
// frame (its controls were built, hidden or disabled after it was activated) goes on to a control.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window* owner);
    Window* owner() const { return owner_.get(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void focus_a_control();

    WeakRef<Window> owner_;
    QPointer<QWidget> shows_later_; // the control to focus once it shows
};

} // namespace rt
