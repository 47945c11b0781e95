#include "win/WindowWidget.h"

#include "win/Window.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace rt {

WindowWidget::WindowWidget(Window* owner) : owner_(owner) {}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    Window* w = owner_.get();
    event->setAccepted(!w || w->handle_close_request());
}

void WindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Window* w = owner_.get())
        w->handle_resize();
}

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    Window* w = owner_.get();
    if (!w || !w->handle_key_event(event))
        QWidget::keyPressEvent(event);
}

void WindowWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        if (Window* w = owner_.get())
            w->handle_activate(isActiveWindow());
}

} // namespace rt
