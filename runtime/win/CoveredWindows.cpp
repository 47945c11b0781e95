#include "win/CoveredWindows.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace rt {

namespace {

// A window opened by the modal one (its popup, a dialog of its own) is not covered by it.
bool stands_on(const QWidget* top, const QWidget* modal)
{
    for (const QWidget* w = top; w; w = w->parentWidget())
        if (w == modal)
            return true;
    return false;
}

// Requests from other programs come as calls posted to the program's D-Bus objects; the
// accessibility bridge is one.
class OutsideRequests : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall || !watched->inherits("QDBusVirtualObject") || !QApplication::activeModalWidget())
            return false;
        CoveredWindows::run_outside_request([&] { watched->event(event); });
        return true;
    }
};

} // namespace

bool CoveredWindows::is_covered(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !widget)
        return false;
    return !stands_on(widget->window(), modal);
}

void CoveredWindows::run_outside_request(const std::function<void()>& request)
{
    // Refused as a disabled widget refuses it, for the request's length only: no repaint comes
    // in between, so nothing greys.
    // A modal window is most often a child of the window it covers: it and what it opened
    // stay as they are, or the question itself could not be answered.
    QList<QPointer<QWidget>> held;
    if (const QWidget* modal = QApplication::activeModalWidget()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!is_covered(top))
                continue;
            QList<QWidget*> widgets = top->findChildren<QWidget*>();
            widgets.prepend(top);
            for (QWidget* w : std::as_const(widgets))
                if (!w->testAttribute(Qt::WA_Disabled) && !stands_on(w, modal)) {
                    w->setAttribute(Qt::WA_Disabled, true);
                    held.append(w);
                }
        }
    }
    request();
    for (const QPointer<QWidget>& w : std::as_const(held))
        if (w)
            w->setAttribute(Qt::WA_Disabled, false);
}

void CoveredWindows::install()
{
    static QPointer<OutsideRequests> filter;
    if (filter || !qApp)
        return;
    filter = new OutsideRequests();
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace rt
