#include "win/ComboAccessible.h"

#include <QComboBox>
#include <QLineEdit>

namespace rt {

namespace {

QAccessibleInterface* factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new ComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

} // namespace

void ComboAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

ComboAccessible::ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

QComboBox* ComboAccessible::combo() const { return static_cast<QComboBox*>(widget()); }

QString ComboAccessible::text(QAccessible::Text t) const
{
    const QString shown = combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text() : combo()->currentText();
    if (t == QAccessible::Value)
        return shown;
    const QString own = QAccessibleWidget::text(t);
    // A list nobody labelled is still read by what it shows rather than not at all.
    return own.isEmpty() && t == QAccessible::Name ? shown : own;
}

QAccessible::State ComboAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.editable = combo()->isEditable();
    return s;
}

QStringList ComboAccessible::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void ComboAccessible::doAction(const QString& action)
{
    if (!combo()->isEnabled())
        return;
    if (action == showMenuAction() || action == pressAction())
        combo()->showPopup();
    else
        QAccessibleWidget::doAction(action);
}

} // namespace rt
