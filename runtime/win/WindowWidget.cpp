/*
 * Turns the Qt events of a window's widget into calls on the Window that owns it, reached through
 * a weak reference that is tested before each use, since the widget can outlive its owner.
 * Keyboard focus takes a longer path: eventFilter queues focus_a_control, which focuses a control
 * at once or parks it in shows_later_, and that control's Show event comes back through
 * eventFilter for another try.
 */
#include "win/WindowWidget.h"

#include "win/ComboAccessible.h"
#include "win/ComboSearch.h"
#include "win/Units.h"
#include "win/Window.h"
#include "win/WindowAccessible.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>

namespace rt {

WindowWidget::WindowWidget(Window* owner) : owner_(owner)
{
    // A function-local static runs its initializer once per process, so the first widget built
    // installs all three and later ones skip it.
    static const bool installed = [] {
        WindowAccessible::install();
        ComboAccessible::install();
        ComboSearch::install();
        return true;
    }();
    Q_UNUSED(installed);
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::FocusIn && watched == parentWidget()) ||
        (event->type() == QEvent::Show && watched == shows_later_))
        // Once the change that moved the focus is over: a control being hidden is still visible now.
        QMetaObject::invokeMethod(this, &WindowWidget::focus_a_control, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void WindowWidget::focus_a_control()
{
    // Each run drops the earlier wait first, or the filter would stay on a control that is no
    // longer awaited.
    if (shows_later_)
        shows_later_->removeEventFilter(this);
    shows_later_ = nullptr;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The call was queued, so the focus may have moved on meanwhile; it is redirected only while
    // the subwindow's own frame still holds it.
    if (!sub || !sub->hasFocus() || sub->isMinimized() || !isVisible())
        return;
    // Shown, or to be shown with the sheet: not hidden by the window's code.
    auto shows = [this](const QWidget* c) {
        // isHidden() is also true for a child not shown yet; the attribute singles out an explicit
        // hide. Ancestors count too, so a control in a hidden panel is refused.
        for (const QWidget* w = c; w && w != this; w = w->parentWidget())
            if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                return false;
        return true;
    };
    auto takes_it = [this, &shows](QWidget* c) {
        return c && isAncestorOf(c) && shows(c) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus);
    };
    // The control the user left, else the first one in tab order.
    QWidget* target = focusWidget();
    // The test on target comes before each step, so an acceptable focusWidget() is kept. The chain
    // is circular and ends on coming back to this widget, perhaps with an unsuitable last
    // candidate, hence the check that follows.
    for (QWidget* c = nextInFocusChain(); !takes_it(target) && c && c != this; c = c->nextInFocusChain())
        target = c;
    if (!takes_it(target))
        return;
    // A sheet made maximized as another closes shows its controls a moment after itself.
    if (!target->isVisible()) {
        shows_later_ = target;
        target->installEventFilter(this);
        return;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    Window* w = owner_.get();
    // With the owner gone the close is accepted; otherwise a false answer ignores the event and
    // the window stays open.
    event->setAccepted(!w || w->handle_close_request());
}

void WindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Window* w = owner_.get()) {
        w->handle_resize();
        w->handle_panel_change();
    }
}

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    Window* w = owner_.get();
    if (!w || !w->handle_key_event(event))
        QWidget::keyPressEvent(event);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (Window* w = owner_.get())
        w->trigger_event(QStringLiteral("doubleclicked"),
                         {Value(std::int32_t(Units::from_px_x(event->position().toPoint().x()))),
                          Value(std::int32_t(Units::from_px_y(event->position().toPoint().y())))});
}

void WindowWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // This event comes on both gaining and losing activation, so the current state is read from
    // isActiveWindow().
    if (event->type() == QEvent::ActivationChange)
        if (Window* w = owner_.get())
            w->handle_activate(isActiveWindow());
    if (event->type() == QEvent::WindowStateChange)
        if (Window* w = owner_.get())
            w->handle_panel_change();
}

void WindowWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (Window* w = owner_.get())
        w->handle_panel_change();
}

void WindowWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (Window* w = owner_.get())
        w->handle_panel_change();
}

void WindowWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (Window* w = owner_.get())
        w->handle_panel_change();
}

} // namespace rt
