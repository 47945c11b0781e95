#include "win/FrameWidget.h"

#include "win/Window.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace rt {

FrameWidget::FrameWidget(Window* owner) : owner_(owner) {}

void FrameWidget::closeEvent(QCloseEvent* event)
{
    Window* w = owner_.get();
    event->setAccepted(!w || w->handle_close_request());
}

void FrameWidget::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (Window* w = owner_.get())
        w->handle_resize();
}

void FrameWidget::keyPressEvent(QKeyEvent* event)
{
    Window* w = owner_.get();
    if (!w || !w->handle_key_event(event))
        QMainWindow::keyPressEvent(event);
}

void FrameWidget::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        if (Window* w = owner_.get())
            w->handle_activate(isActiveWindow());
}

} // namespace rt
