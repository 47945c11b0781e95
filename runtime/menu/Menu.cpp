/*
 * Builds a menu's item tree from table rows, finds the item behind a key or a toolbar button, runs
 * the tree as a popup and tells observers what changes. build() fills the tree table by table and
 * then applies the overrides; the look-ups walk that tree afresh on each call and keep no result.
 * Observers are plain pointers that the menu does not own, told of item changes and, from the
 * destructor, of the menu's end.
 */
#include "menu/Menu.h"

#include "core/ClassRegistry.h"
#include "core/Log.h"
#include "menu/MenuActions.h"
#include "menu/MenuObserver.h"
#include "menu/ShortcutCode.h"
#include "win/Window.h"

#include <QCursor>
#include <QHash>
#include <QMenu>

#include <algorithm>

namespace rt {

Menu::Menu(const QString& class_name) : MenuItem(class_name) {}

Menu::~Menu()
{
    // Copy: an observer may stop observing while it hears of the end.
    const QList<MenuObserver*> observers = observers_;
    for (MenuObserver* o : observers)
        o->menu_destroyed(*this);
}

// The object stays owned by `object` until the cast has succeeded, so one of another class is
// deleted on the error return; release() then hands the same object to the new pointer.
std::unique_ptr<Menu> Menu::create(const QString& class_name)
{
    std::unique_ptr<Object> object = ClassRegistry::instance().create(class_name);
    if (!object)
        return nullptr;
    auto* menu = dynamic_cast<Menu*>(object.get());
    if (!menu) {
        log_error(QStringLiteral("La clase \"%1\" no es un menú").arg(class_name));
        return nullptr;
    }
    object.release();
    return std::unique_ptr<Menu>(menu);
}

namespace {

// Makes an item that is not yet in a tree; the row's parent is left for build() to resolve. The
// palette columns count only for a cascading row.
std::unique_ptr<MenuItem> item_from_row(const MenuRow& row)
{
    auto item = std::make_unique<MenuItem>(row.name);
    item->set_text(row.text);
    item->set_tag(row.tag);
    item->set_shortcut(row.shortcut);
    item->set_microhelp(row.help);
    item->set_toolbar_picture(row.picture);
    item->set_toolbar_pressed_picture(row.pressed_picture);
    item->set_toolbar_text(row.toolbar_text);
    item->set_toolbar_order(row.toolbar_order);
    item->set_toolbar_space(row.toolbar_space);
    item->set_toolbar_visible(row.toolbar_visible);
    item->set_visible(row.visible);
    item->set_enabled(row.enabled);
    if (row.cascading)
        item->set_cascading(true, row.palette_columns);
    item->set_about(row.about);
    item->set_rights(row.rights);
    item->set_clicked(row.clicked);
    return item;
}

} // namespace

QStringList Menu::build(const MenuDefinition& definition)
{
    QStringList problems;
    auto problem = [&](const QString& text) {
        problems.append(text);
        log_error(QStringLiteral("Menú \"%1\": %2").arg(name(), text));
    };

    set_text(definition.root_text);
    // Every name of the menu, so a name listed twice anywhere is caught.
    QHash<QString, MenuItem*> made;
    for (const MenuTable* table : definition.tables) {
        if (!table)
            continue;
        // Containers are looked up in this table alone, while duplicates are caught across all of
        // them. If table 1 makes "m_file", a row of table 2 with the parent "m_file" is refused,
        // and so is a second "m_file" there along with the rows that name it as parent. Keys are
        // lower case, so "M_File" and "m_file" are one name.
        QHash<QString, MenuItem*> in_table;
        for (const MenuRow& row : *table) {
            const QString key = row.name.toLower();
            if (row.name.isEmpty()) {
                problem(QStringLiteral("una fila no tiene nombre"));
                continue;
            }
            if (made.contains(key)) {
                problem(QStringLiteral("la opción \"%1\" está dos veces").arg(row.name));
                continue;
            }
            MenuItem* container = this;
            if (!row.parent.isEmpty()) {
                container = in_table.value(row.parent.toLower());
                if (!container) {
                    problem(QStringLiteral("la opción \"%1\" nombra un contenedor \"%2\" que no la precede en su tabla")
                                .arg(row.name, row.parent));
                    continue;
                }
            }
            if (!ShortcutCode::is_valid(row.shortcut))
                problem(QStringLiteral("la opción \"%1\" tiene un atajo fuera de rango (%2)").arg(row.name).arg(row.shortcut));
            MenuItem* item = container->add_item(item_from_row(row));
            made.insert(key, item);
            in_table.insert(key, item);
        }
    }
    // The overrides run after the last table, so they can name an item of any table; an empty name
    // means the menu itself. A field that is not set leaves the item's value alone, and of two
    // overrides of the same field the later one wins.
    for (const MenuOverride& change : definition.overrides) {
        MenuItem* item = change.name.isEmpty() ? this : made.value(change.name.toLower());
        if (!item) {
            problem(QStringLiteral("el cambio nombra una opción \"%1\" que no existe").arg(change.name));
            continue;
        }
        if (change.text)
            item->set_text(*change.text);
        if (change.enabled)
            item->set_enabled(*change.enabled);
        if (change.visible)
            item->set_visible(*change.visible);
    }
    return problems;
}

MenuItem* Menu::item_for_shortcut(int code) const
{
    // Asked first, so that a code no key gives cannot match an item that merely stores the same
    // code.
    if (!ShortcutCode::answers_key(code))
        return nullptr;
    MenuItem* found = nullptr;
    for_each_descendant([&](MenuItem& item) {
        // The walk goes on after a match; testing `found` keeps the first one.
        if (!found && item.shortcut() == code && !item.is_separator() && item.is_reachable())
            found = &item;
    });
    return found;
}

QList<Menu::ToolbarButton> Menu::toolbar_buttons() const
{
    auto has_button = [](const MenuItem& item) {
        return item.toolbar_visible() && !item.is_separator() && !item.toolbar_picture().isEmpty();
    };
    auto by_order = [](QList<ToolbarButton>& buttons) {
        // The sort must be stable to keep menu order among equals: A, B and C with orders 2, 1 and
        // 1 come out as B, C, A.
        std::stable_sort(buttons.begin(), buttons.end(), [](const ToolbarButton& a, const ToolbarButton& b) {
            return a.item->toolbar_order() < b.item->toolbar_order();
        });
    };

    QList<ToolbarButton> bar;
    std::function<void(const MenuItem&)> walk = [&](const MenuItem& container) {
        for (MenuItem* item : container.items()) {
            if (item->cascading()) {
                QList<ToolbarButton> palette;
                // Takes every level below the cascading item, and the `continue` further down
                // skips the ordinary walk, so these items do not get a second button on the bar.
                item->for_each_descendant([&](MenuItem& below) {
                    if (has_button(below))
                        palette.append(ToolbarButton{&below, {}});
                });
                by_order(palette);
                // A cascading item needs no picture of its own when its palette has buttons. If it
                // is not visible on the toolbar, the buttons below it are left out with it.
                if (item->toolbar_visible() && (has_button(*item) || !palette.isEmpty())) {
                    ToolbarButton button{item, {}};
                    for (const ToolbarButton& p : palette)
                        button.palette.append(p.item);
                    bar.append(button);
                }
                continue;
            }
            if (has_button(*item))
                bar.append(ToolbarButton{item, {}});
            walk(*item);
        }
    };
    walk(*this);
    by_order(bar);
    return bar;
}

void Menu::set_parent_window(Window* window) { parent_window_ = window; }

void Menu::popup(Window* window) { popup(window, QCursor::pos()); }

void Menu::popup(Window* window, const QPoint& global_pos)
{
    set_parent_window(window);
    // Remembered apart from the weak reference, which is empty both for a popup without a window
    // and for a window that has closed; only the second must stop the choice.
    const bool for_window = window != nullptr;
    WeakRef<Window> target(window);

    QMenu shown;
    MenuActions actions;
    // The actions are told not to run their items on trigger, since activate() below does it after
    // exec() returns; with true the item would run twice.
    actions.populate(&shown, *this, false);
    QAction* chosen = shown.exec(global_pos);
    if (!chosen)
        return;
    // exec() runs an event loop in which items may be destroyed; the look-up goes through a weak
    // reference and then gives null.
    MenuItem* item = actions.item_of(chosen);
    if (!item || (for_window && !target))
        return;
    item->activate();
}

void Menu::add_observer(MenuObserver* observer)
{
    // An observer added twice is kept once, so it hears of each change once. It has to remove
    // itself before it is destroyed, as the list holds bare pointers.
    if (!observers_.contains(observer))
        observers_.append(observer);
}

void Menu::remove_observer(MenuObserver* observer) { observers_.removeAll(observer); }

void Menu::item_changed(MenuItem& item, MenuChange change)
{
    // Looping over a copy lets an observer add or remove itself while it is being told; the new
    // list counts from the next change.
    const QList<MenuObserver*> observers = observers_;
    for (MenuObserver* o : observers)
        o->menu_changed(item, change);
}

} // namespace rt
