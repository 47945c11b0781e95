/*
 * Turns the resize events of one widget into calls of a stored function, by an event filter that
 * is also the widget's child.
 */
#include "win/ResizeWatcher.h"

#include <QEvent>
#include <QWidget>

namespace rt {

ResizeWatcher::ResizeWatcher(QWidget* widget, std::function<void()> changed) : QObject(widget), changed_(std::move(changed))
{
    widget->installEventFilter(this);
}

ResizeWatcher* ResizeWatcher::watch(QWidget* widget, std::function<void()> changed)
{
    return widget ? new ResizeWatcher(widget, std::move(changed)) : nullptr;
}

bool ResizeWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize && changed_)
        changed_();
    // Never consumes the event: the widget's own handler still runs, after the function.
    return false;
}

} // namespace rt
