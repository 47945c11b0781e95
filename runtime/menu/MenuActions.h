#pragma once

#include "core/Object.h"
#include "menu/MenuItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QAction;
class QMenu;
class QWidget;

namespace rt {

// The Qt actions that show the items of a menu in a QMenuBar or a QMenu: one action per
// item, a QMenu per container, kept in step with the items by update().
class MenuActions : public QObject {
public:
    MenuActions();
    ~MenuActions() override;

    // Fills `container` (a QMenuBar or QMenu) with the items below `root`. With
    // run_on_trigger an action runs its item's clicked event as soon as it is triggered;
    // without it the caller runs the chosen item itself.
    void populate(QWidget* container, MenuItem& root, bool run_on_trigger);
    // Removes every action made and the menus that hold them; unless at_once, they are
    // deleted after the current event, so an action may clear its own menus.
    void clear(bool at_once = false);

    QAction* action_of(const MenuItem* item) const;
    MenuItem* item_of(QAction* action) const;

    // Shows a change of one item. False when the change needs the menus made anew.
    bool update(MenuItem& item, MenuChange change);

private:
    void add_items(QWidget* container, MenuItem& parent, bool run_on_trigger);
    void apply(QAction* action, const MenuItem& item);

    QHash<const MenuItem*, QPointer<QAction>> actions_;
    QHash<QAction*, WeakRef<MenuItem>> items_;
    QList<QPointer<QWidget>> menus_;
    QList<QPointer<QAction>> made_;
    QSet<QAction*> titles_;
    QList<const MenuItem*> top_;
    QPointer<QWidget> container_;
};

} // namespace rt
