/*
 * Filters key events for the whole application before widgets get them. eventFilter() first offers
 * a key to window_key(), which looks it up in the table of the innermost window around the
 * receiver. A key press not taken there is checked for Ctrl+Tab, and a LeaveEvent then goes to the
 * nearest marked control from the focus widget upwards. Qt calls the filter installed last first,
 * so install() has to be repeated to keep this one ahead.
 */
#include "win/SheetKeys.h"

#include "menu/ShortcutCode.h"
#include "win/Window.h"
#include "win/WindowKeys.h"
#include "win/WindowWidget.h"

#include <QApplication>
#include <QKeyEvent>

namespace rt {

namespace {

class LeaveEvent : public QEvent {
public:
    explicit LeaveEvent(bool forward) : QEvent(SheetKeys::leave_event()), forward_(forward) {}
    bool forward_;
};

} // namespace

QEvent::Type SheetKeys::leave_event()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool SheetKeys::leave_forward(const QEvent* event)
{
    return event->type() == leave_event() && static_cast<const LeaveEvent*>(event)->forward_;
}

void SheetKeys::install()
{
    static SheetKeys* filter = nullptr;
    if (!qApp)
        return;
    if (!filter) {
        filter = new SheetKeys();
        filter->setParent(qApp);
    }
    // Installed again, it goes first again: before the filter of an area made since.
    qApp->installEventFilter(filter);
}

Window* SheetKeys::window_of(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* ww = dynamic_cast<WindowWidget*>(w))
            return ww->owner();
    return nullptr;
}

bool SheetKeys::window_key(QWidget* receiver, QKeyEvent* k, bool press)
{
    Window* window = window_of(receiver);
    if (!window || !window->is_open())
        return false;
    const WindowKey* key = WindowKeys::find(window->class_name(), ShortcutCode::from_key_event(*k));
    if (!key)
        return false;
    // Accepting the ShortcutOverride makes Qt send the key on as a KeyPress instead of running a
    // shortcut. The window's event fires only on that press, so once for each stroke; auto-repeats
    // are swallowed.
    k->accept();
    if (press && !k->isAutoRepeat())
        window->trigger_event(QString::fromLatin1(key->event));
    return true;
}

bool SheetKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Keys also pass through QWindow objects, which are not widgets and must not reach the cast
    // below.
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // Seen by its first receiver, which a key of the table never leaves.
    if (window_key(static_cast<QWidget*>(watched), k, type == QEvent::KeyPress))
        return true;
    if (type != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    const bool ctrl_tab = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (k->modifiers() & Qt::ControlModifier) &&
                          !(k->modifiers() & Qt::AltModifier);
    if (!ctrl_tab)
        return false;
    for (QWidget* w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (w->property(k_keeps_tab).toBool()) {
            // Shift+Tab may come as Key_Backtab or as Key_Tab with Shift; both mean back.
            LeaveEvent leave(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            QCoreApplication::sendEvent(w, &leave);
            return true;
        }
    return false;
}

} // namespace rt
