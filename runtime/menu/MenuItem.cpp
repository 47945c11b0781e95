/*
 * Holds the tree of menu nodes and reports its changes. The property setters store a value and
 * call notify, which climbs to the root and hands the change to the Menu there; a tree whose root
 * is no Menu changes silently. Containers own their children, so the raw pointers given out stay
 * valid just as long as the child does. Events go by name through the Object base: set_clicked and
 * set_selected define them, and activate fires "clicked" once the path to the root is found
 * enabled.
 */
#include "menu/MenuItem.h"

#include "core/Application.h"
#include "core/Log.h"
#include "menu/Menu.h"

#include <QFontDatabase>

namespace rt {

MenuItem::MenuItem(const QString& name) { set_class_name(name); }

// The loop is explicit because std::vector does not promise the order in which it destroys its
// elements.
MenuItem::~MenuItem()
{
    // Children go in creation order.
    for (auto& child : items_)
        child.reset();
}

void MenuItem::set_text(const QString& text)
{
    if (text_ == text)
        return;
    // Read before text_ is overwritten. Going from "Copy" to "-" turns a command into a separator
    // and is told as Structure; from "Copy" to "Paste" it is only Text.
    const bool was_separator = is_separator();
    text_ = text;
    notify(was_separator != is_separator() ? MenuChange::Structure : MenuChange::Text);
}

void MenuItem::set_enabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notify(MenuChange::Enabled);
}

void MenuItem::set_visible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    notify(MenuChange::Visible);
}

void MenuItem::set_microhelp(const QString& text)
{
    if (microhelp_ == text)
        return;
    microhelp_ = text;
    notify(MenuChange::Help);
}

void MenuItem::set_toolbar_picture(const QString& picture)
{
    if (toolbar_picture_ == picture)
        return;
    toolbar_picture_ = picture;
    notify(MenuChange::Toolbar);
}

void MenuItem::set_toolbar_pressed_picture(const QString& picture)
{
    if (toolbar_pressed_picture_ == picture)
        return;
    toolbar_pressed_picture_ = picture;
    notify(MenuChange::Toolbar);
}

void MenuItem::set_toolbar_text(const QString& text)
{
    if (toolbar_text_ == text)
        return;
    toolbar_text_ = text;
    notify(MenuChange::Toolbar);
}

QString MenuItem::toolbar_label() const { return toolbar_text_.section(u',', 0, 0); }

// Only the first comma divides: "Save,Save, then close" gives the tip "Save, then close". Without
// a comma the whole text serves as both label and tip. Blanks after the comma are kept.
QString MenuItem::toolbar_tip() const
{
    const int comma = toolbar_text_.indexOf(u',');
    return comma < 0 ? toolbar_text_ : toolbar_text_.mid(comma + 1);
}

void MenuItem::set_toolbar_order(int order)
{
    if (toolbar_order_ == order)
        return;
    toolbar_order_ = order;
    notify(MenuChange::Toolbar);
}

void MenuItem::set_toolbar_space(int space)
{
    if (toolbar_space_ == space)
        return;
    toolbar_space_ = space;
    notify(MenuChange::Toolbar);
}

void MenuItem::set_toolbar_visible(bool visible)
{
    if (toolbar_visible_ == visible)
        return;
    toolbar_visible_ = visible;
    notify(MenuChange::Toolbar);
}

// Has no test for equal values, so a repeated call notifies again. Column counts below 1 become 1.
void MenuItem::set_cascading(bool cascading, int columns)
{
    cascading_ = cascading;
    palette_columns_ = qMax(1, columns);
    notify(MenuChange::Toolbar);
}

QFont MenuItem::appearance_font()
{
    // Looked up on the first call and kept, so a font installed later is not noticed. The font
    // database needs the GUI application to exist by then.
    static const QString family = [] {
        const QString tahoma = QStringLiteral("Tahoma");
        if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive))
            return tahoma;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    QFont font(family);
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    return font;
}

Menu* MenuItem::menu() const
{
    const MenuItem* top = this;
    while (top->parent_)
        top = top->parent_;
    // Null when the topmost node is a plain item, as in a subtree not yet added or already
    // removed.
    return dynamic_cast<Menu*>(const_cast<MenuItem*>(top));
}

// Returns a copy of the pointers, so a caller can add children while going through the list; the
// items stay owned by this container.
QList<MenuItem*> MenuItem::items() const
{
    QList<MenuItem*> out;
    out.reserve(int(items_.size()));
    for (const auto& child : items_)
        out.append(child.get());
    return out;
}

MenuItem* MenuItem::item(const QString& name) const
{
    for (const auto& child : items_)
        if (child->name().compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
    return nullptr;
}

// Each child's whole subtree is searched before its next sibling. If the root holds A, with an X
// inside, and then its own X, find gives the X inside A while item gives the root's own.
MenuItem* MenuItem::find(const QString& name) const
{
    for (const auto& child : items_) {
        if (child->name().compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
        if (MenuItem* below = child->find(name))
            return below;
    }
    return nullptr;
}

// The child is taken by value, so a refused one is destroyed on return. Only siblings are
// compared; the same name may stand elsewhere in the tree. With three children, position 1 inserts
// before the second, while 3 or -1 appends.
MenuItem* MenuItem::add_item(std::unique_ptr<MenuItem> child, int position)
{
    if (!child)
        return nullptr;
    if (item(child->name())) {
        log_error(QStringLiteral("El menú \"%1\" ya tiene la opción \"%2\"").arg(name(), child->name()));
        return nullptr;
    }
    MenuItem* raw = child.get();
    raw->parent_ = this;
    if (position < 0 || position >= int(items_.size()))
        items_.push_back(std::move(child));
    else
        items_.insert(items_.begin() + position, std::move(child));
    // Told last, when the child is linked and in place, so that whoever rebuilds from the tree
    // finds it there.
    notify(MenuChange::Structure);
    return raw;
}

MenuItem* MenuItem::create_item(const QString& name, int position)
{
    return add_item(std::make_unique<MenuItem>(name), position);
}

bool MenuItem::remove_item(const QString& name)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if ((*it)->name().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Ownership moves out first; otherwise the erase below would delete the item while its own
        // event may still be running.
        std::unique_ptr<MenuItem> gone = std::move(*it);
        items_.erase(it);
        // With the parent cleared, later changes inside the removed subtree no longer reach the
        // menu.
        gone->parent_ = nullptr;
        gone->expire_tree();
        notify(MenuChange::Structure);
        // Without an application there is no queue to post to, and gone deletes the item on
        // return.
        if (Application::exists()) {
            MenuItem* raw = gone.release();
            Application::post([raw] { delete raw; });
        }
        return true;
    }
    return false;
}

void MenuItem::expire_tree()
{
    expire();
    for (auto& child : items_)
        child->expire_tree();
}

// An item is visited before its children are read, so visit may add children to the item it is
// given. It must not add or remove siblings of that item, since the loop is still iterating over
// their vector.
void MenuItem::for_each_descendant(const std::function<void(MenuItem&)>& visit) const
{
    for (const auto& child : items_) {
        visit(*child);
        child->for_each_descendant(visit);
    }
}

// Visibility plays no part: a hidden item answers as long as it and its containers are enabled.
bool MenuItem::is_reachable() const
{
    for (const MenuItem* i = this; i; i = i->parent_)
        if (!i->enabled_)
            return false;
    return true;
}

bool MenuItem::activate()
{
    if (!is_reachable() || is_separator())
        return false;
    // The handler may remove this item, so nothing here touches members afterwards. The result
    // does not tell whether a handler was defined.
    trigger_event(QStringLiteral("clicked"));
    return true;
}

// An empty action leaves the present event as it is, so it cannot be used to clear one. The
// wrapper holds this and passes the item to the action.
void MenuItem::set_clicked(MenuAction action)
{
    if (!action)
        return;
    define_event(QStringLiteral("clicked"), [this, action = std::move(action)](const Args&) {
        action(*this);
        return Value();
    });
}

void MenuItem::set_selected(MenuAction action)
{
    if (!action)
        return;
    define_event(QStringLiteral("selected"), [this, action = std::move(action)](const Args&) {
        action(*this);
        return Value();
    });
}

void MenuItem::notify(MenuChange change)
{
    if (Menu* m = menu())
        m->item_changed(*this, change);
}

} // namespace rt
