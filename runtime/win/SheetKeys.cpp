#include "win/SheetKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>

#include <utility>

namespace rt {

namespace {

bool is_mnemonic(const QString& text, int qt_key)
{
    return QKeySequence::mnemonic(text) == QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(qt_key)));
}

// Alt and a letter or digit, nothing else held.
bool is_alt_letter(const QKeyEvent* k)
{
    return (k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
           ((k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) || (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9));
}

// A sheet's controls are its own, not those of the frame around it.
bool in_other_sheet(const QWidget* w, const QWidget* area)
{
    for (const QWidget* p = w->parentWidget(); p && p != area; p = p->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(p))
            return true;
    return false;
}

} // namespace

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

QWidget* SheetKeys::owner(QWidget* area, int qt_key)
{
    if (!area)
        return nullptr;
    for (QWidget* w : area->findChildren<QWidget*>()) {
        if (!w->isVisible() || in_other_sheet(w, area))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QWidget* buddy = label->buddy();
            if (buddy && buddy->isVisible() && buddy->isEnabled() && is_mnemonic(label->text(), qt_key))
                return buddy;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->isEnabled() && is_mnemonic(button->text(), qt_key))
                return button;
        }
    }
    return nullptr;
}

bool SheetKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
        // Only the very press whose question was answered here; any other key ends the wait.
        const int pending = std::exchange(swallow_, 0);
        if (pending != 0 && k->key() == pending && (k->modifiers() & Qt::AltModifier))
            return true;
        const bool ctrl_tab = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                              (k->modifiers() & Qt::ControlModifier) && !(k->modifiers() & Qt::AltModifier);
        if (!ctrl_tab || watched != QApplication::focusWidget())
            return false;
        for (QWidget* w = QApplication::focusWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (w->property(k_keeps_tab).toBool()) {
                LeaveEvent leave(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
                QCoreApplication::sendEvent(w, &leave);
                return true;
            }
        return false;
    }
    if (!is_alt_letter(k) || watched != QApplication::focusWidget())
        return false;
    QMdiSubWindow* sheet = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && !sheet; w = w->parentWidget())
        sheet = qobject_cast<QMdiSubWindow*>(w);
    // The sheet that has the keyboard, or a window of its own.
    QWidget* area = sheet ? sheet->widget() : QApplication::focusWidget()->window();
    QWidget* target = owner(area, k->key());
    if (!target)
        return false;
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        if (button->focusPolicy() & Qt::TabFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    } else {
        target->setFocus(Qt::ShortcutFocusReason);
    }
    swallow_ = k->key();
    k->accept();
    return true;
}

} // namespace rt
