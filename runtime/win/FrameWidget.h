#pragma once

#include "core/Object.h"

#include <QMainWindow>

namespace rt {

class Window;

// The QMainWindow of an MDI frame: hands close, resize, key and activation to its Window.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(Window* owner);
    // The last sheet closed: the keyboard goes to the frame's first control, if it has one,
    // rather than nowhere.
    void focus_first_control();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    WeakRef<Window> owner_;
};

} // namespace rt
