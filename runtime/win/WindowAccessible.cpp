/*
 * Gives Qt's accessibility layer its interfaces for message boxes and response windows. After
 * install(), Qt asks factory() about an object, and a null answer leaves that object to Qt's other
 * factories and defaults. text() and state() then answer for the accepted widgets.
 */
#include "win/WindowAccessible.h"

#include "win/Window.h"
#include "win/WindowWidget.h"

#include <QMessageBox>

namespace rt {

namespace {

QAccessibleInterface* factory(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Qt retries with the base class names, so a subclass of QMessageBox matches here too.
    if (class_name == QLatin1String("QMessageBox"))
        return new WindowAccessible(widget, QAccessible::AlertMessage);
    auto* w = dynamic_cast<WindowWidget*>(widget);
    const Window* owner = w ? w->owner() : nullptr;
    if (owner && w->isWindow() && owner->window_type() == WindowType::Response)
        return new WindowAccessible(w, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void WindowAccessible::install()
{
    // The static initialiser runs once, so repeated calls do not register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

WindowAccessible::WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) {}

QString WindowAccessible::text(QAccessible::Text t) const
{
    auto* box = qobject_cast<QMessageBox*>(widget());
    if (!box)
        return QAccessibleWidget::text(t);
    switch (t) {
    case QAccessible::Name: {
        const QString title = QAccessibleWidget::text(t);
        // An untitled box takes its message as its name.
        return title.isEmpty() ? box->text() : title;
    }
    case QAccessible::Value: return box->text();
    case QAccessible::Help: return box->informativeText();
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State WindowAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.modal = widget()->isWindow() && widget()->isModal();
    return s;
}

} // namespace rt
