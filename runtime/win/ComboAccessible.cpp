/*
 * Answers Qt's accessibility queries about combo boxes through an interface of its own. install()
 * registers a factory that builds one for a combo box, and each answer is then read from the live
 * widget, with nothing kept here. The list is child 0 and an editable box's line edit child 1, an
 * order that the count, the lookup and the reverse lookup must share. Asking for the list may also
 * correct its selection.
 */
#include "win/ComboAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace rt {

namespace {

QAccessibleInterface* factory(const QString& class_name, QObject* object)
{
    // Qt tries an object's class name first and then its base classes', so subclasses of QComboBox
    // get here too. Null leaves the object to other factories.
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

int ComboAccessible::childCount() const { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }

QAccessibleInterface* ComboAccessible::child(int index) const
{
    if (index == 1 && combo()->isEditable())
        return combo()->lineEdit() ? QAccessible::queryAccessibleInterface(combo()->lineEdit()) : nullptr;
    if (index != 0)
        return nullptr;
    // A closed list marks its current item only once it has been open: the item shown is the
    // one a reader finds selected. Quietly, as the list does nothing the user asked.
    QAbstractItemView* view = combo()->view();
    // Only a hidden list is corrected: in an open one the highlight is where the user has moved,
    // and may differ from the box's current item.
    if (QItemSelectionModel* selection = view->selectionModel(); selection && !view->isVisible()) {
        const QModelIndex shown =
            combo()->model()->index(combo()->currentIndex(), combo()->modelColumn(), combo()->rootModelIndex());
        if (selection->selectedIndexes() != QModelIndexList{shown} || selection->currentIndex() != shown) {
            const QSignalBlocker quiet(selection);
            selection->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
        }
    }
    return QAccessible::queryAccessibleInterface(view);
}

int ComboAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Comparing pointers works because Qt caches one interface per object. Looking up a child goes
    // through child(), selection correction included.
    for (int i = 0; i < childCount(); ++i)
        if (ComboAccessible::child(i) == child)
            return i;
    return -1;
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
    // showPopup() would open the list of a disabled box as well. CoveredWindows also relies on
    // this refusal, as it disables covered widgets while a request runs.
    if (!combo()->isEnabled())
        return;
    if (action == showMenuAction() || action == pressAction())
        combo()->showPopup();
    else
        QAccessibleWidget::doAction(action);
}

} // namespace rt
