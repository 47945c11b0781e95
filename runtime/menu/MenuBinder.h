#pragma once

#include "core/Object.h"
#include "menu/MenuActions.h"
#include "menu/MenuObserver.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QToolBar;

namespace rt {

class Menu;
class Window;

// Where the frame's toolbar stands, in the runtime's numbering.
enum class ToolbarAlignment { Top = 0, Left = 1, Right = 2, Bottom = 3, Floating = 4 };

// Shows menus in an MDI frame: the menu bar, the toolbar the items build, and the items'
// status-bar help. The frame shows the active sheet's menu while that sheet has one, its
// own otherwise. The shortcuts of the shown menu answer anywhere in the frame, those of
// hidden items included, and win over a menu title's mnemonic (Alt+C); those of the frame's
// own menu answer in the windows the frame owns that stand apart from it, modal ones aside.
class MenuBinder : public QObject, private MenuObserver {
public:
    explicit MenuBinder(Window* frame);
    ~MenuBinder() override;

    // The menu in the menu bar now, or null.
    Menu* shown_menu() const { return shown_.get(); }
    // Chooses the menu to show by the rule above and shows it.
    void refresh();

    QToolBar* toolbar() const;
    ToolbarAlignment alignment() const { return alignment_; }
    void set_alignment(ToolbarAlignment alignment);
    // Whether the toolbar shows each button's label under its picture.
    bool text_visible() const { return text_visible_; }
    void set_text_visible(bool visible);

    // The menu-bar action of an item and its toolbar action (a palette's own actions hang
    // below the cascading button's menu); null when the shown menu has none.
    QAction* menu_action(const QString& item_name) const;
    QAction* toolbar_action(const QString& item_name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ToolAction {
        QPointer<QAction> action;
        WeakRef<MenuItem> item;
    };

    void menu_changed(MenuItem& item, MenuChange change) override;
    void menu_destroyed(Menu& menu) override;
    Menu* pick(const Menu* dying) const;
    void show_menu(Menu* menu);
    void rebuild_menu_bar();
    void rebuild_toolbar();
    QAction* make_tool_action(MenuItem& item, QObject* owner);
    QMenu* make_palette(MenuItem& cascading, const QList<MenuItem*>& palette);
    void update_tool_states();
    void place_toolbar();

    WeakRef<Window> frame_;
    WeakRef<Menu> shown_;
    MenuActions bar_actions_;
    QPointer<QToolBar> toolbar_;
    QList<ToolAction> tool_actions_;
    QList<QPointer<QObject>> tool_made_;
    ToolbarAlignment alignment_ = ToolbarAlignment::Top;
    bool text_visible_ = false;
};

} // namespace rt
