#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace rt {

// Runs a function each time a widget has changed size: for controls fitted into a container
// that Qt lays out itself, and late (a tab page gets its size only once its window shows).
// The watcher belongs to the widget and goes with it; deleting it stops the calls.
class ResizeWatcher : public QObject {
public:
    static ResizeWatcher* watch(QWidget* widget, std::function<void()> changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ResizeWatcher(QWidget* widget, std::function<void()> changed);

    std::function<void()> changed_;
};

} // namespace rt
