#pragma once

#include "menu/MenuItem.h"
#include "menu/MenuTable.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

namespace rt {

class MenuObserver;
class Window;

// A menu object: the root item of a tree, shown as a window's menu bar and toolbar or as a
// popup. Menu classes register with the ClassRegistry under their names
// ("m_zudevirare_frame") and usually build themselves from a MenuDefinition.
class Menu : public MenuItem {
public:
    explicit Menu(const QString& class_name = {});
    ~Menu() override;

    // A new menu of the class, or null (logged) when the class is unknown or not a menu.
    static std::unique_ptr<Menu> create(const QString& class_name);

    // Adds the items of the definition's tables, in order, then applies its overrides.
    // A row naming an item already made, a container that is not an earlier row, or an
    // override naming no item is left out; a shortcut code out of range is kept but answers
    // no key. Answers each problem (also logged); empty for a sound definition.
    QStringList build(const MenuDefinition& definition);

    // The window whose menu this is, or the window it was last shown as a popup for.
    Window* parent_window() const { return parent_window_.get(); }
    void set_parent_window(Window* window);

    // The item that answers a key: the first reachable item in menu order whose shortcut
    // is the code, hidden items included. Null when none does.
    MenuItem* item_for_shortcut(int code) const;

    // The toolbar as the items build it: the buttons in toolbar order (ties and unset
    // orders keep menu order). A cascading item's button holds, as its palette, the buttons
    // of every item below it, which then have no button of their own.
    struct ToolbarButton {
        MenuItem* item = nullptr;
        QList<MenuItem*> palette;
    };
    QList<ToolbarButton> toolbar_buttons() const;

    // Shows the menu as a popup at the pointer (or at a global position) and returns after
    // it closed and the chosen item's clicked event ran. The items fire on `window`: when it
    // has closed by the time of the choice, nothing runs.
    void popup(Window* window);
    void popup(Window* window, const QPoint& global_pos);

    // Whoever shows the menu hears of its changes.
    void add_observer(MenuObserver* observer);
    void remove_observer(MenuObserver* observer);
    void item_changed(MenuItem& item, MenuChange change);

private:
    WeakRef<Window> parent_window_;
    QList<MenuObserver*> observers_;
};

} // namespace rt
