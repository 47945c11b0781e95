/*
 * Passes the frame's window events to the Window that owns it and lets that Window decide on
 * closing and keys. The owner is held weakly and looked up again at each event, so the widget
 * still works as a plain QMainWindow once the Window is gone.
 */
#include "win/FrameWidget.h"

#include "win/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>

namespace rt {

FrameWidget::FrameWidget(Window* owner) : owner_(owner) {}

void FrameWidget::focus_first_control()
{
    // Outside the sheets' area: what is left there belongs to sheets gone or hidden.
    auto takes_it = [this](const QWidget* c) {
        if (!c || c == this || c->window() != this || !c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus))
            return false;
        // Climbs from the control to the frame; a QMdiArea on the way, or the control being one,
        // rules it out.
        for (const QWidget* w = c; w && w != this; w = w->parentWidget())
            if (qobject_cast<const QMdiArea*>(w))
                return false;
        return true;
    };
    // Focus already on a suitable control stays there.
    if (!isActiveWindow() || takes_it(QApplication::focusWidget()))
        return;
    for (QWidget* c = nextInFocusChain(); c && c != this; c = c->nextInFocusChain())
        if (takes_it(c)) {
            c->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void FrameWidget::closeEvent(QCloseEvent* event)
{
    Window* w = owner_.get();
    // Without an owner nobody can refuse, so the close goes ahead.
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
