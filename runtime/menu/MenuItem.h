#pragma once

#include "core/Object.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace rt {

class Menu;
class MenuItem;

// What an item does when it is chosen (its "clicked" event) or highlighted ("selected").
using MenuAction = std::function<void(MenuItem&)>;

// What changed on an item, for whoever shows the menu.
enum class MenuChange { Text, Enabled, Visible, Help, Toolbar, Structure };

// One node of a menu: a container, a command or a separator. Every node of a menu object,
// the root included, is an item. Its name is its class name inside the menu ("m_salir");
// names match without regard to case. A container owns its items and destroys them, in
// creation order, when it is destroyed.
//
// Events fired by name: "clicked" (chosen by the user, by its shortcut or its toolbar button,
// or opened as a drop-down) and "selected" (highlighted).
class MenuItem : public Object {
public:
    explicit MenuItem(const QString& name = {});
    ~MenuItem() override;

    QString name() const { return class_name(); }

    // Caption: "&" marks the mnemonic, a tab separates the key hint, "-" makes a separator.
    const QString& text() const { return text_; }
    void set_text(const QString& text);
    bool is_separator() const { return text_ == QLatin1String("-"); }
    const QString& tag() const { return tag_; }
    void set_tag(const QString& tag) { tag_ = tag; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool visible() const { return visible_; }
    void set_visible(bool visible);
    // Status-bar help shown while the item is highlighted.
    const QString& microhelp() const { return microhelp_; }
    void set_microhelp(const QString& text);
    // Stored as given; see ShortcutCode for which codes answer a key.
    int shortcut() const { return shortcut_; }
    void set_shortcut(int code) { shortcut_ = code; }

    // Toolbar button. An item shows one when it has a picture and its toolbar flag is on.
    const QString& toolbar_picture() const { return toolbar_picture_; }
    void set_toolbar_picture(const QString& picture);
    const QString& toolbar_pressed_picture() const { return toolbar_pressed_picture_; }
    void set_toolbar_pressed_picture(const QString& picture);
    // "label" or "label,tool-tip".
    const QString& toolbar_text() const { return toolbar_text_; }
    void set_toolbar_text(const QString& text);
    QString toolbar_label() const;
    QString toolbar_tip() const;
    int toolbar_order() const { return toolbar_order_; }
    void set_toolbar_order(int order);
    // Gap before the button.
    int toolbar_space() const { return toolbar_space_; }
    void set_toolbar_space(int space);
    bool toolbar_visible() const { return toolbar_visible_; }
    void set_toolbar_visible(bool visible);
    // A cascading container shows one drop-down button holding the buttons of every item
    // below it, in a palette of the given number of columns.
    bool cascading() const { return cascading_; }
    void set_cascading(bool cascading, int columns = 1);
    int palette_columns() const { return palette_columns_; }

    // Marks the program's About item, which the desktop may place where it keeps such items.
    bool about() const { return about_; }
    void set_about(bool about) { about_ = about; }

    // Names of the rights routines that switch this item.
    const QStringList& rights() const { return rights_; }
    void set_rights(const QStringList& rights) { rights_ = rights; }

    // The one font of every menu: "Tahoma" 8 where the system has it, else the desktop's
    // sans font at the same size.
    static QFont appearance_font();

    // The tree.
    MenuItem* parent_item() const { return parent_; }
    Menu* menu() const; // the root, when it is a menu object
    QList<MenuItem*> items() const;
    int item_count() const { return int(items_.size()); }
    // The child of that name (the container's member), or null.
    MenuItem* item(const QString& name) const;
    // The first item of that name at any depth below this one, or null.
    MenuItem* find(const QString& name) const;
    // Appends (position -1) or inserts a child made at run time. Null, and nothing changes,
    // when the container already holds a child of that name.
    MenuItem* add_item(std::unique_ptr<MenuItem> item, int position = -1);
    MenuItem* create_item(const QString& name, int position = -1);
    // Takes the child out of the menu at once; it is destroyed after the current event, so
    // an item may remove itself from its own clicked event. False when there is no such child.
    bool remove_item(const QString& name);
    // Every item below this one, depth first, in menu order.
    void for_each_descendant(const std::function<void(MenuItem&)>& visit) const;

    // True while this item and every container above it are enabled: only then do its
    // shortcut and toolbar button answer.
    bool is_reachable() const;
    // The user's choice: fires "clicked" when the item is reachable; answers whether it did.
    bool activate();
    // The item's events, as a table or a run-time caller gives them.
    void set_clicked(MenuAction action);
    void set_selected(MenuAction action);

protected:
    void notify(MenuChange change);

private:
    void expire_tree();

    QString text_;
    QString tag_;
    bool enabled_ = true;
    bool visible_ = true;
    QString microhelp_;
    int shortcut_ = 0;
    QString toolbar_picture_;
    QString toolbar_pressed_picture_;
    QString toolbar_text_;
    int toolbar_order_ = 0;
    int toolbar_space_ = 0;
    bool toolbar_visible_ = true;
    bool cascading_ = false;
    int palette_columns_ = 1;
    bool about_ = false;
    QStringList rights_;
    MenuItem* parent_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

} // namespace rt
