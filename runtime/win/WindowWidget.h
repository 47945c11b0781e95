#pragma once

#include "core/Object.h"

#include <QWidget>

namespace rt {

class Window;

// The QWidget of a plain window or sheet: hands close, resize, key and activation to its Window.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(Window* owner);
    Window* owner() const { return owner_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    WeakRef<Window> owner_;
};

} // namespace rt
