#include "menu/MenuActions.h"

#include "menu/Pictures.h"
#include "win/CoveredWindows.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace rt {

MenuActions::MenuActions() = default;

MenuActions::~MenuActions() { clear(true); }

void MenuActions::populate(QWidget* container, MenuItem& root, bool run_on_trigger)
{
    clear();
    container_ = container;
    container->setFont(MenuItem::appearance_font());
    if (auto* menu = qobject_cast<QMenu*>(container))
        menu->setSeparatorsCollapsible(false);
    add_items(container, root, run_on_trigger);
}

void MenuActions::clear(bool at_once)
{
    // The menus may be cleared from an item's own clicked event (a sheet closed or chosen
    // from the menu changes the menu bar): unless told otherwise, take everything out of
    // sight now and delete it once the current event is over.
    if (!at_once && container_)
        for (const MenuItem* item : top_)
            if (QAction* action = actions_.value(item))
                container_->removeAction(action);
    auto dispose = [&](QObject* o) {
        if (!o)
            return;
        if (at_once) {
            delete o;
            return;
        }
        o->disconnect(this);
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            menu->menuAction()->disconnect(this);
            menu->hide();
        }
        o->deleteLater();
    };
    // Deleting a menu takes its actions and inner menus with it.
    for (const QPointer<QWidget>& menu : menus_)
        dispose(menu.data());
    for (const QPointer<QAction>& action : made_)
        dispose(action.data());
    menus_.clear();
    made_.clear();
    actions_.clear();
    items_.clear();
    titles_.clear();
    top_.clear();
}

void MenuActions::add_items(QWidget* container, MenuItem& parent, bool run_on_trigger)
{
    for (MenuItem* item : parent.items()) {
        const WeakRef<MenuItem> ref(item);
        QAction* action = nullptr;
        if (item->is_separator()) {
            action = new QAction(container);
            action->setSeparator(true);
            made_.append(action);
        } else if (item->item_count() > 0) {
            auto* menu = new QMenu(container);
            menu->setFont(MenuItem::appearance_font());
            // A separator takes its line wherever it stands, as in the program's menus.
            menu->setSeparatorsCollapsible(false);
            menus_.append(menu);
            add_items(menu, *item, run_on_trigger);
            action = menu->menuAction();
            // Opening a drop-down is choosing its container.
            connect(menu, &QMenu::aboutToShow, this, [ref] {
                if (MenuItem* i = ref.get())
                    i->activate();
            });
        } else {
            action = new QAction(container);
            made_.append(action);
            if (run_on_trigger)
                connect(action, &QAction::triggered, this, [ref, from = QPointer<QWidget>(container)] {
                    // Not under a question: a screen reader's "press" reaches the menu bar too.
                    if (MenuItem* i = ref.get(); i && !CoveredWindows::is_covered(from))
                        i->activate();
                });
        }
        connect(action, &QAction::hovered, this, [ref] {
            if (MenuItem* i = ref.get())
                i->trigger_event(QStringLiteral("selected"));
        });
        if (qobject_cast<QMenuBar*>(container))
            titles_.insert(action); // menu titles show their caption, never a picture
        if (container == container_)
            top_.append(item);
        apply(action, *item);
        container->addAction(action);
        actions_.insert(item, action);
        items_.insert(action, ref);
    }
}

void MenuActions::apply(QAction* action, const MenuItem& item)
{
    action->setObjectName(item.name());
    if (!action->isSeparator()) {
        action->setText(item.text());
        action->setStatusTip(item.microhelp());
        if (item.about())
            action->setMenuRole(QAction::AboutRole);
        action->setFont(MenuItem::appearance_font());
        const bool picture = !item.toolbar_picture().isEmpty() && !titles_.contains(action);
        action->setIcon(picture ? Pictures::icon(item.toolbar_picture()) : QIcon());
    }
    action->setEnabled(item.enabled());
    action->setVisible(item.visible());
}

QAction* MenuActions::action_of(const MenuItem* item) const { return actions_.value(item); }

MenuItem* MenuActions::item_of(QAction* action) const
{
    const auto it = items_.constFind(action);
    return it == items_.constEnd() ? nullptr : it.value().get();
}

bool MenuActions::update(MenuItem& item, MenuChange change)
{
    if (change == MenuChange::Structure)
        return false;
    if (QAction* action = actions_.value(&item))
        apply(action, item);
    return true;
}

} // namespace rt
