/*
 * Shows one menu at a time on a frame's menu bar and toolbar and sends key presses to its items.
 * refresh() has pick() choose between the current sheet's menu and the frame's; show_menu() then
 * moves the observing to that menu and rebuilds both bars. Later changes come back through
 * menu_changed(), which updates in place what it can, and a menu's end through menu_destroyed(),
 * which picks a successor. Keys arrive by an event filter on the whole application. Frame, toolbar
 * and shown menu are held by references that become null when they go, so methods test them before
 * use.
 */
#include "menu/MenuBinder.h"

#include "core/Application.h"
#include "menu/Menu.h"
#include "menu/Pictures.h"
#include "menu/ShortcutCode.h"
#include "win/CoveredWindows.h"
#include "win/Keyboard.h"
#include "win/Window.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace rt {

namespace {

constexpr int k_cerrar_hoja = int(ShortcutCode::Ctrl) + int(Keyboard::F1) + 3; // Ctrl+F4

// What a button says when it is pointed at: the tool-tip part of its text, else its
// label, else the item's caption without its mnemonic and key hint.
QString tip_of(const MenuItem& item)
{
    QString tip = item.toolbar_tip();
    // The caption's part before the tab is kept and its ampersands are dropped: "&Abrir\tCtrl+A"
    // gives "Abrir".
    if (tip.isEmpty())
        tip = item.text().section(u'\t', 0, 0).remove(u'&').trimmed();
    return tip;
}

// A button that shows no text still has a name for screen readers: its item's caption.
void name_button(QWidget* button, const MenuItem& item)
{
    if (!button)
        return;
    QString name = item.toolbar_label().trimmed();
    if (name.isEmpty())
        name = item.text().section(u'\t', 0, 0).remove(u'&').trimmed();
    // Reached when both label and caption are empty, which leaves the item's own tool tip as the
    // last source of a name.
    if (name.isEmpty())
        name = tip_of(item);
    button->setAccessibleName(name);
}

QString picture_of(const MenuItem& item, const QList<MenuItem*>& palette)
{
    // toolbar_buttons() puts only items with a picture in a palette, so the first one has a
    // picture to lend. With no palette the name may be empty.
    if (!item.toolbar_picture().isEmpty() || palette.isEmpty())
        return item.toolbar_picture();
    return palette.first()->toolbar_picture(); // a cascading item shows its first button
}

} // namespace

// `frame` must not be null and must already have its main window. The toolbar starts hidden and no
// menu is shown until refresh() is called or a sheet is activated.
MenuBinder::MenuBinder(Window* frame) : frame_(frame)
{
    QMainWindow* main = frame->main_window();
    main->statusBar(); // the status-bar help needs one
    toolbar_ = new QToolBar(main);
    toolbar_->setObjectName(QStringLiteral("barra_de_botones"));
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setFont(MenuItem::appearance_font());
    main->addToolBar(Qt::TopToolBarArea, toolbar_);
    toolbar_->hide();
    if (Application::exists())
        text_visible_ = Application::instance().toolbar_text;
    toolbar_->setToolButtonStyle(text_visible_ ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    if (QMdiArea* area = frame->mdi_area())
        connect(area, &QMdiArea::subWindowActivated, this, [this] { refresh(); });
    qApp->installEventFilter(this);
}

MenuBinder::~MenuBinder()
{
    // The process may be ending after the application object is gone.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // The menu may outlive this object and holds a bare pointer to it, so the observing ends
    // before anything is deleted.
    if (Menu* m = shown_.get())
        m->remove_observer(this);
    bar_actions_.clear(true);
    // Whatever has already gone with its parent reads as null here, and deleting null does
    // nothing. The toolbar goes last because the palettes are its children.
    for (const QPointer<QObject>& o : tool_made_)
        delete o.data();
    delete toolbar_.data();
}

// `dying` is a menu in the middle of its destructor, which its sheet or frame may still name as
// its own; it is passed over. A current sheet without a usable menu falls back to the frame's
// menu, and null means there is nothing to show.
Menu* MenuBinder::pick(const Menu* dying) const
{
    Window* frame = frame_.get();
    if (!frame)
        return nullptr;
    // The current sheet stays current while the frame itself is inactive (a response
    // window is up), so the menu does not flicker.
    if (QMdiArea* area = frame->mdi_area()) {
        if (QMdiSubWindow* current = area->currentSubWindow()) {
            for (Window* sheet : frame->sheets()) {
                if (sheet->sub_window() == current) {
                    if (sheet->menu() && sheet->menu() != dying)
                        return sheet->menu();
                    break;
                }
            }
        }
    }
    return frame->menu() != dying ? frame->menu() : nullptr;
}

QToolBar* MenuBinder::toolbar() const { return toolbar_; }

void MenuBinder::refresh() { show_menu(pick(nullptr)); }

void MenuBinder::show_menu(Menu* menu)
{
    // Null is not cut short even when nothing is shown: after menu_destroyed() has reset shown_,
    // the bars still carry the old menu's actions and the rebuilds below must take them away.
    if (menu == shown_.get() && menu)
        return;
    if (Menu* old = shown_.get())
        old->remove_observer(this);
    shown_ = menu;
    if (menu)
        menu->add_observer(this);
    rebuild_menu_bar();
    rebuild_toolbar();
}

void MenuBinder::rebuild_menu_bar()
{
    Window* frame = frame_.get();
    if (!frame)
        return;
    QMenuBar* bar = frame->main_window()->menuBar();
    // Cleared here as well as in populate(), because without a menu populate() is not called and
    // the bar has to end up empty. The old actions are deleted after the current event, so one of
    // them may be what led here.
    bar_actions_.clear();
    if (Menu* menu = shown_.get())
        bar_actions_.populate(bar, *menu, true);
}

// Makes the action without icon or connection, which the callers add. `owner` decides its
// lifetime: the palette's menu for a palette button, this object for one on the bar. The object
// name is what toolbar_action() searches by, and the entry in tool_actions_ lets
// update_tool_states() find it later.
QAction* MenuBinder::make_tool_action(MenuItem& item, QObject* owner)
{
    auto* action = new QAction(owner);
    action->setObjectName(item.name());
    action->setText(item.toolbar_label());
    action->setToolTip(tip_of(item));
    action->setStatusTip(item.microhelp());
    action->setEnabled(item.is_reachable());
    tool_actions_.append({action, WeakRef<MenuItem>(&item)});
    return action;
}

QMenu* MenuBinder::make_palette(MenuItem& cascading, const QList<MenuItem*>& palette)
{
    auto* menu = new QMenu(toolbar_);
    menu->setObjectName(cascading.name());
    // Listed so that the next rebuild_toolbar() hides and deletes the palette; its actions and
    // buttons are its children and go with it.
    tool_made_.append(menu);
    auto* host = new QWidget(menu);
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    // At least one column, since the count is a divisor below. With 3 columns the button with
    // index 4 lands in row 1, column 1.
    const int columns = qMax(1, cascading.palette_columns());
    for (int i = 0; i < palette.size(); ++i) {
        MenuItem* item = palette[i];
        QAction* action = make_tool_action(*item, menu);
        action->setIcon(Pictures::icon(item->toolbar_picture()));
        const WeakRef<MenuItem> ref(item);
        connect(action, &QAction::triggered, this, [menu, ref] {
            // The click lands on a tool button inside the menu's widget, not on a menu entry, so
            // the palette is hidden here before the item runs.
            menu->hide();
            if (MenuItem* chosen = ref.get(); chosen && !CoveredWindows::is_covered(menu))
                chosen->activate();
        });
        auto* button = new QToolButton(host);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(text_visible_ ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        name_button(button, *item);
        grid->addWidget(button, i / columns, i % columns);
    }
    // A QMenu takes actions, not widgets; the widget action carries the grid of buttons in as a
    // single entry and takes ownership of it.
    auto* holder = new QWidgetAction(menu);
    holder->setDefaultWidget(host);
    menu->addAction(holder);
    return menu;
}

void MenuBinder::rebuild_toolbar()
{
    if (!toolbar_)
        return;
    // A button may be rebuilding its own bar from its clicked event: the old actions and
    // palettes go after the current event.
    toolbar_->clear();
    tool_actions_.clear();
    // toolbar_->clear() only takes the actions off the bar; their deletion happens here.
    // Disconnecting first keeps a bar action that is triggered before its deletion from still
    // running its item.
    for (const QPointer<QObject>& o : tool_made_) {
        if (!o)
            continue;
        o->disconnect(this);
        if (auto* palette = qobject_cast<QMenu*>(o.data()))
            palette->hide();
        o->deleteLater();
    }
    tool_made_.clear();

    QList<Menu::ToolbarButton> buttons;
    if (Menu* menu = shown_.get())
        buttons = menu->toolbar_buttons();
    for (const Menu::ToolbarButton& b : buttons) {
        MenuItem& item = *b.item;
        // Any space above zero gives one separator, whatever its size, and none is put before the
        // first button.
        if (item.toolbar_space() > 0 && !toolbar_->actions().isEmpty())
            tool_made_.append(toolbar_->addSeparator());
        QAction* action = make_tool_action(item, this);
        tool_made_.append(action);
        action->setIcon(Pictures::icon(picture_of(item, b.palette)));
        toolbar_->addAction(action);
        // The toolbar creates the button's widget when the action is added, so the name can only
        // be set after addAction().
        name_button(toolbar_->widgetForAction(action), item);
        if (!b.palette.isEmpty()) {
            // A button with a palette only opens it at a press: no connection is made to activate
            // the cascading item itself.
            action->setMenu(make_palette(item, b.palette));
            if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(action)))
                button->setPopupMode(QToolButton::InstantPopup);
        } else {
            const WeakRef<MenuItem> ref(&item);
            connect(action, &QAction::triggered, this, [this, ref] {
                // A question up over the frame is answered first, whatever presses the button.
                if (MenuItem* chosen = ref.get(); chosen && !CoveredWindows::is_covered(toolbar_))
                    chosen->activate();
            });
        }
    }
    QString title = Application::exists() ? Application::instance().toolbar_frame_title : QString();
    toolbar_->setWindowTitle(title.isEmpty() ? QStringLiteral("Barra de botones") : title);
    toolbar_->setVisible(!buttons.isEmpty());
}

// Asks each item anew instead of only the one that changed. Palette buttons are included, since
// make_tool_action() lists them too.
void MenuBinder::update_tool_states()
{
    for (const ToolAction& t : tool_actions_)
        if (t.action)
            if (MenuItem* item = t.item.get())
                t.action->setEnabled(item->is_reachable());
}

QAction* MenuBinder::menu_action(const QString& item_name) const
{
    Menu* menu = shown_.get();
    MenuItem* item = menu ? menu->find(item_name) : nullptr;
    return item ? bar_actions_.action_of(item) : nullptr;
}

QAction* MenuBinder::toolbar_action(const QString& item_name) const
{
    // Compares with the item name given by make_tool_action(), ignoring case. Buttons inside
    // palettes are found too; separators are not in this list.
    for (const ToolAction& t : tool_actions_)
        if (t.action && t.action->objectName().compare(item_name, Qt::CaseInsensitive) == 0)
            return t.action;
    return nullptr;
}

void MenuBinder::set_text_visible(bool visible)
{
    // Kept for the bars made later, since make_palette() reads it for each button it creates.
    text_visible_ = visible;
    if (toolbar_)
        toolbar_->setToolButtonStyle(visible ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    rebuild_toolbar(); // the palettes follow too
}

void MenuBinder::set_alignment(ToolbarAlignment alignment)
{
    alignment_ = alignment;
    place_toolbar();
}

void MenuBinder::place_toolbar()
{
    Window* frame = frame_.get();
    if (!frame || !toolbar_)
        return;
    QMainWindow* main = frame->main_window();
    // Judged by the bar's actions and read before the removal, because removeToolBar() hides the
    // toolbar and its visibility would no longer tell.
    const bool shown = !toolbar_->actions().isEmpty();
    main->removeToolBar(toolbar_);
    if (alignment_ == ToolbarAlignment::Floating) {
        // A small tool window of its own above the frame, titled by the toolbar title.
        toolbar_->setParent(main, Qt::Tool);
        toolbar_->setOrientation(Qt::Horizontal);
        toolbar_->adjustSize();
        // Offset from the frame's own origin: with that at (100, 100) on the screen, the bar opens
        // at (140, 160).
        toolbar_->move(main->mapToGlobal(QPoint(40, 60)));
        toolbar_->setVisible(shown);
        return;
    }
    // Takes back the tool-window flag that floating may have set, so the bar can be docked as a
    // child of the frame again.
    toolbar_->setWindowFlags(Qt::Widget);
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    switch (alignment_) {
    case ToolbarAlignment::Left: area = Qt::LeftToolBarArea; break;
    case ToolbarAlignment::Right: area = Qt::RightToolBarArea; break;
    case ToolbarAlignment::Bottom: area = Qt::BottomToolBarArea; break;
    default: break;
    }
    main->addToolBar(area, toolbar_);
    toolbar_->setVisible(shown);
}

void MenuBinder::menu_changed(MenuItem& item, MenuChange change)
{
    // update() refuses only a Structure change, which thus rebuilds both bars. A Text change is
    // applied in place on the menu bar but rebuilds the toolbar; an Enabled change rebuilds
    // neither, and kinds not listed below leave the toolbar as it is.
    if (!bar_actions_.update(item, change))
        rebuild_menu_bar();
    switch (change) {
    case MenuChange::Enabled: update_tool_states(); break;
    case MenuChange::Toolbar:
    case MenuChange::Structure:
    case MenuChange::Text: rebuild_toolbar(); break;
    default: break;
    }
}

void MenuBinder::menu_destroyed(Menu& menu)
{
    if (&menu != shown_.get())
        return;
    menu.remove_observer(this);
    // Reset before show_menu(), which would otherwise take the dying menu for the old one. If
    // pick() finds no other menu, show_menu(nullptr) empties both bars.
    shown_.reset();
    show_menu(pick(&menu));
}

bool MenuBinder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter sees the events of the whole application, so all but these two kinds leave at
    // once. Both are key events, which the cast to QKeyEvent below relies on.
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    Window* frame = frame_.get();
    if (!widget || !frame)
        return false;
    // In the frame, the shown menu answers; in a window of the frame's own that stands apart
    // (a catalogue, a query), the frame's menu, without the commands for the active sheet.
    QWidget* main = frame->main_window();
    QWidget* top = widget->window();
    const bool in_frame = top == main;
    if (!in_frame) {
        // Modal windows and popups keep their keys for themselves.
        if (top->windowModality() != Qt::NonModal || top->windowType() == Qt::Popup)
            return false;
        // Parents are followed across window borders: a dialog opened from a catalogue that
        // belongs to the frame still reaches `main`. A window with no such chain is not the
        // frame's, and its keys pass untouched.
        QWidget* owner = top->parentWidget();
        while (owner && owner != main)
            owner = owner->parentWidget();
        if (!owner)
            return false;
    }
    Menu* menu = in_frame ? shown_.get() : frame->menu();
    const int code = ShortcutCode::from_key_event(*static_cast<QKeyEvent*>(event));
    MenuItem* item = menu ? menu->item_for_shortcut(code) : nullptr;
    // Ctrl+F4 closes the active sheet, also one whose menu has no live item for it.
    Window* sheet = in_frame ? frame->active_sheet() : nullptr;
    if (sheet && code == k_cerrar_hoja && (!item || !item->is_reachable())) {
        event->accept();
        // The override comes before the press for the same key; it is only claimed, so the sheet
        // closes once. Without an active sheet, or in a window apart, the key goes on to the
        // menu's item, if there is one.
        if (type == QEvent::KeyPress)
            sheet->close();
        return true;
    }
    if (!item)
        return false;
    // Claiming the override keeps Qt's own shortcuts (a menu title's mnemonic) from taking
    // the key; the key press that follows runs the item.
    event->accept();
    if (type == QEvent::KeyPress)
        item->activate();
    return true;
}

} // namespace rt
