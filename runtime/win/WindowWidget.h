#pragma once

#include "core/Object.h"

#include <QWidget>

namespace rt {

class Window;

// The QWidget of a plain window or sheet: hands close, resize, key, activation and a double click
// on its background ("doubleclicked", x and y in units) to its Window, and where a side panel
// stands to its frame.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window* owner);
    Window* owner() const { return owner_.get(); }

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
    WeakRef<Window> owner_;
};

} // namespace rt
