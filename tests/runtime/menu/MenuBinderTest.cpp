/*
 * Checks how a frame window shows a tree of menu items as a menu bar, a toolbar with drop-down
 * palettes, status texts and shortcut keys, and how that display changes with the active sheet.
 * The fixture opens a frame with the sample menu and takes its binder. The tests then change items
 * or sheets and read the resulting Qt actions, or act as the user and read the names that the
 * items' click handlers add to muestra::chosen(). That list is shared by the tests and cleared
 * before each one.
 */
#include "SampleMenus.h"

#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "menu/Menu.h"
#include "menu/MenuBinder.h"
#include "menu/MenuState.h"
#include "menu/Pictures.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

using rt::MenuBinder;
using rt::MenuItem;
using rt::Window;

namespace {

// The window under test, an MDI frame; it gets its menu from the fixture, not from its
// constructor.
class Frame : public Window {
public:
    Frame() : Window(rt::WindowType::MdiFrame) { set_class_name("w_muestra_marco"); }
};

// A window whose class name and menu are given by the test. With an empty menu name it has none of
// its own, and the frame's menu stays on show while it is active.
class Sheet : public Window {
public:
    Sheet(const QString& name, const QString& menu)
    {
        set_class_name(name);
        if (!menu.isEmpty())
            set_menu_class(menu);
    }
};

// Lists the buttons in order by object name, with "|" for a separator, so one comparison covers
// order and grouping.
QStringList toolbar_names(QToolBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions())
        out.append(a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return out;
}

// Reads the actions that are direct children of the palette's menu object rather than the menu's
// own action list, and skips those without a name. The action passed in must have a menu, as it is
// used unchecked.
QStringList palette_names(QAction* cascading)
{
    QStringList out;
    for (QAction* a : cascading->menu()->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!a->objectName().isEmpty())
            out.append(a->objectName());
    return out;
}

// Opens a fresh frame for each test. The frame and binder pointers do not own anything here: the
// window is handed over to open_instance and goes away through close().
class MenuBinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The classes are registered first, because windows and menus are later created from their
        // class names.
        muestra::register_classes();
        auto& classes = rt::ClassRegistry::instance();
        classes.register_class("w_muestra_hoja", [] { return std::make_unique<Sheet>("w_muestra_hoja", "m_muestra_hoja"); });
        classes.register_class("w_muestra_reporte",
                               [] { return std::make_unique<Sheet>("w_muestra_reporte", "m_muestra_reporte"); });
        classes.register_class("w_muestra_sin_menu", [] { return std::make_unique<Sheet>("w_muestra_sin_menu", ""); });
        frame = Window::open_instance(std::make_unique<Frame>());
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->set_menu_class("m_muestra_marco"));
        binder = frame->menu_binder();
        ASSERT_TRUE(binder);
        // Cleared last, so that nothing chosen while the frame was being set up counts in the
        // test.
        muestra::chosen().clear();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so the frame may still be
        // null.
        if (frame)
            frame->close();
        // Runs the work that closing has posted before the next test opens its own frame.
        rt::Application::process_posted();
    }
    // Needs at least one title on the bar: value(0) of an empty list is a null action. The test
    // that removes the menu therefore checks actions() instead.
    QString first_title() const { return frame->main_window()->menuBar()->actions().value(0)->text(); }
    QWidget* target() const { return frame->main_window(); }

    Window* frame = nullptr;
    MenuBinder* binder = nullptr;
};

} // namespace

TEST_F(MenuBinderTest, MenuBarShowsTheItemTree)
{
    QMenuBar* bar = frame->main_window()->menuBar();
    QStringList titles;
    for (QAction* a : bar->actions()) {
        titles.append(a->text());
        EXPECT_TRUE(a->icon().isNull()) << "a menu title shows its caption, not a picture";
    }
    // The blank after "&Archivo " matters: the sheets' menus begin with "&Archivo" without it, and
    // later tests tell by this title whose menu is on show.
    EXPECT_EQ(titles, (QStringList{"&Archivo ", "Operac&ión", "&Cierres", "Gráficas", "Repor&tes", "Ay&uda"}));

    QMenu* file = binder->menu_action("m_file")->menu();
    ASSERT_TRUE(file);
    QStringList entries;
    for (QAction* a : file->actions())
        entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    // actions() also returns hidden entries, so items checked as invisible below still appear
    // here. In a Qt menu the text after the tab is shown in the shortcut column.
    EXPECT_EQ(entries, (QStringList{"&Nuevo", "&Cerrar\tCtrl+F4", "&Imprimir...\tCtrl+P", "-", "Calculadora del sistema",
                                    "-", "S&alir"}));
    EXPECT_FALSE(binder->menu_action("m_151012_1111")->isVisible()); // a hidden separator takes no line
    EXPECT_FALSE(binder->menu_action("m_close")->isVisible());
    EXPECT_FALSE(binder->menu_action("m_cierreanual")->isEnabled());
    EXPECT_EQ(binder->menu_action("m_exit")->font().pointSize(), 8);
    EXPECT_FALSE(binder->menu_action("m_exit")->icon().isNull()); // entries show their picture

    // The bar follows the items.
    MenuItem* exit = frame->menu()->find("m_exit");
    // Items are changed and actions read with no refresh between them, so the binder has to follow
    // each change by itself.
    exit->set_enabled(false);
    EXPECT_FALSE(binder->menu_action("m_exit")->isEnabled());
    frame->menu()->find("m_cierreanual")->set_text("Cierre anual");
    EXPECT_EQ(binder->menu_action("m_cierreanual")->text(), "Cierre anual");
    // The item is created bare and gets its text and handler afterwards; its action must exist and
    // pick up both.
    MenuItem* added = frame->menu()->item("m_help")->create_item("m_nueva");
    added->set_text("Nueva opción");
    added->set_clicked([](MenuItem& i) { muestra::chosen().append(i.name()); });
    ASSERT_TRUE(binder->menu_action("m_nueva"));
    EXPECT_TRUE(rt::testing::User::choose(*frame, "Ayuda/Nueva opción"));
    EXPECT_TRUE(rt::testing::User::choose(*frame, "Ayuda/Indice de la ayuda"));
    EXPECT_FALSE(rt::testing::User::choose(*frame, "Archivo/Salir")) << "disabled";
    // The refused choice of the disabled exit item has left no name behind.
    EXPECT_EQ(muestra::chosen(), (QStringList{"m_nueva", "m_helpindex"}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menus close after the choice";
}

TEST_F(MenuBinderTest, StatusBarHelpAndSelectedEvent)
{
    QStringList selected;
    frame->menu()->find("m_exit")->set_selected([&](MenuItem& i) { selected.append(i.name()); });
    QAction* exit = binder->menu_action("m_exit");
    EXPECT_EQ(exit->statusTip(), "Salir del programa");
    // Sends a status tip event to the menu bar, from where it reaches the main window and its
    // status bar, as when the pointer passes over the entry.
    exit->showStatusText(frame->main_window()->menuBar());
    EXPECT_EQ(frame->main_window()->statusBar()->currentMessage(), "Salir del programa");
    // hover() emits the action's hovered signal, which has to arrive as the item's selected event.
    exit->hover();
    EXPECT_EQ(selected, QStringList{"m_exit"});
}

TEST_F(MenuBinderTest, ToolbarFollowsTheItems)
{
    QToolBar* bar = binder->toolbar();
    EXPECT_FALSE(bar->isHidden());
    // The order and the separators belong to the toolbar itself and do not repeat the order of the
    // menu bar.
    EXPECT_EQ(toolbar_names(bar),
              (QStringList{"m_ingresodedocumentos", "m_formularios", "|", "m_cambiardeempresa", "m_calculadoradelsistema",
                           "m_resultados", "m_helpindex", "m_enlacesrecomendados", "|", "m_exit"}));
    QAction* exit = binder->toolbar_action("m_exit");
    // A button has a text of its own: the same item reads "S&alir" in the menu. The status text is
    // common to both.
    EXPECT_EQ(exit->text(), "Terminar");
    EXPECT_EQ(exit->toolTip(), "Terminar la aplicación");
    EXPECT_EQ(exit->statusTip(), "Salir del programa");
    // Two icons with the same cache key share the same contents, so a key other than the neutral
    // one shows that a picture was found for the button.
    const qint64 neutral = rt::Pictures::neutral().cacheKey();
    for (QAction* a : bar->actions()) {
        if (!a->isSeparator()) {
            EXPECT_NE(a->icon().cacheKey(), neutral) << a->objectName().toStdString();
        }
    }

    // Cascading items drop down the buttons of everything below them.
    QAction* reports = binder->toolbar_action("m_resultados");
    ASSERT_TRUE(reports->menu());
    EXPECT_EQ(palette_names(reports),
              (QStringList{"m_ivacomprasversionampliada", "m_ivaventasversionampliada", "m_guíarápida"}));
    EXPECT_EQ(palette_names(binder->toolbar_action("m_enlacesrecomendados")),
              (QStringList{"m_portalsat", "m_declaraguate"}));
    // toolbar_action also finds buttons inside a palette. This one is triggered directly, while
    // the exit button is clicked through its widget; both must reach their item.
    binder->toolbar_action("m_ivaventasversionampliada")->trigger();
    rt::testing::User::click(bar->widgetForAction(exit));
    EXPECT_EQ(muestra::chosen(), (QStringList{"m_ivaventasversionampliada", "m_exit"}));

    // Without a company the buttons of company items grey, in the palettes too.
    rt::MenuState::apply_company_state(*frame->menu(), false);
    EXPECT_FALSE(binder->toolbar_action("m_ingresodedocumentos")->isEnabled());
    EXPECT_FALSE(binder->toolbar_action("m_ivacomprasversionampliada")->isEnabled());
    EXPECT_TRUE(binder->toolbar_action("m_guíarápida")->isEnabled());
    // Qt ignores trigger() on a disabled action, so the list stays at the two names from before.
    binder->toolbar_action("m_ingresodedocumentos")->trigger();
    EXPECT_EQ(muestra::chosen().size(), 2);

    // A picture nobody knows still makes a button.
    frame->menu()->find("m_formularios")->set_toolbar_picture("custom999!");
    // An unknown picture name falls back to the neutral icon, the one that the loop above found on
    // no button.
    EXPECT_EQ(binder->toolbar_action("m_formularios")->icon().cacheKey(), neutral);
}

TEST_F(MenuBinderTest, ToolbarAlignmentAndText)
{
    QMainWindow* main = frame->main_window();
    QToolBar* bar = binder->toolbar();
    EXPECT_EQ(main->toolBarArea(bar), Qt::TopToolBarArea);
    binder->set_text_visible(true);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    binder->set_text_visible(false);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The bar starts at the top, as checked above, so the list begins at the left and comes to the
    // top last: every step really moves the bar.
    const std::pair<rt::ToolbarAlignment, Qt::ToolBarArea> docked[] = {
        {rt::ToolbarAlignment::Left, Qt::LeftToolBarArea},
        {rt::ToolbarAlignment::Right, Qt::RightToolBarArea},
        {rt::ToolbarAlignment::Bottom, Qt::BottomToolBarArea},
        {rt::ToolbarAlignment::Top, Qt::TopToolBarArea},
    };
    for (const auto& [alignment, area] : docked) {
        binder->set_alignment(alignment);
        EXPECT_EQ(binder->alignment(), alignment);
        EXPECT_EQ(main->toolBarArea(bar), area);
        // A docked bar is part of the main window; only the floating one is a window, with a title
        // of its own.
        EXPECT_FALSE(bar->isWindow());
        EXPECT_TRUE(bar->isVisible());
    }
    binder->set_alignment(rt::ToolbarAlignment::Floating);
    EXPECT_TRUE(bar->isWindow());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->windowTitle(), "Barra de botones");
    // Docking again after floating must make the bar a child of the main window once more, not
    // just change its area.
    binder->set_alignment(rt::ToolbarAlignment::Top);
    EXPECT_FALSE(bar->isWindow());
    EXPECT_EQ(main->toolBarArea(bar), Qt::TopToolBarArea);
}

TEST_F(MenuBinderTest, ShortcutsOfHiddenItemsAndAltC)
{
    // Ctrl+D: a visible item; Ctrl+P: hidden and disabled in the frame.
    EXPECT_TRUE(rt::testing::User::key(target(), Qt::Key_D, Qt::ControlModifier));
    EXPECT_FALSE(rt::testing::User::key(target(), Qt::Key_P, Qt::ControlModifier));
    EXPECT_FALSE(rt::testing::User::key(target(), Qt::Key_Alt, Qt::AltModifier)); // "Comandos SQL" holds Alt alone
    // One name for three keys: the two refused ones ran nothing.
    EXPECT_EQ(muestra::chosen(), QStringList{"m_ingresodedocumentos"});

    // Hidden but enabled answers its key.
    frame->menu()->find("m_print_query")->set_enabled(true);
    // Enabling was enough; the item was never made visible.
    EXPECT_TRUE(rt::testing::User::key(target(), Qt::Key_P, Qt::ControlModifier));
    // An item deep inside a submenu answers while every container above it is enabled.
    EXPECT_TRUE(rt::testing::User::key(target(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier));
    // Withdrawing the right silences the key that has just answered, so the list below holds three
    // names and not a fourth.
    rt::MenuState::apply_rights(*frame->menu(), "of_habilitar_administracion", false);
    EXPECT_FALSE(rt::testing::User::key(target(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(muestra::chosen(), (QStringList{"m_ingresodedocumentos", "m_print_query", "m_estadísticadedocumentos"}));

    // Alt+C is the shortcut of "IVA compras" and the mnemonic of "&Cierres": the shortcut
    // claims the key while it answers, and leaves it to the menu title otherwise.
    muestra::chosen().clear();
    EXPECT_TRUE(rt::testing::User::key(target(), Qt::Key_C, Qt::AltModifier));
    EXPECT_EQ(muestra::chosen(), QStringList{"m_ivacomprasversionampliada"});
    // Without a company the "IVA compras" item is disabled, so the same key press is no longer
    // claimed as a shortcut and adds nothing to the list.
    rt::MenuState::apply_company_state(*frame->menu(), false);
    EXPECT_FALSE(rt::testing::User::key(target(), Qt::Key_C, Qt::AltModifier));
    EXPECT_EQ(muestra::chosen().size(), 1);
}

// A window of the frame's own that stands apart (a catalogue, a query) answers the frame's
// menu keys as a sheet does; one that a question makes modal does not.
TEST_F(MenuBinderTest, KeysOfTheFramesOwnWindowsAreItsMenusModalOnesAside)
{
    // Opened with open_instance and not as a sheet, so its widget is a top-level window; the
    // assertion below makes sure of it. It has no menu, so an answer can come only from the
    // frame's.
    Window* other = Window::open_instance(std::make_unique<Sheet>("w_otra", ""));
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->widget()->isWindow());
    EXPECT_TRUE(rt::testing::User::key(other->widget(), Qt::Key_D, Qt::ControlModifier));
    EXPECT_EQ(muestra::chosen().size(), 1);
    other->close();
    other = Window::open_instance(std::make_unique<Sheet>("w_otra", ""));
    ASSERT_TRUE(other);
    // The same kind of window as before, differing in its modality alone. The count stays at the
    // one choice made earlier.
    other->widget()->setWindowModality(Qt::ApplicationModal);
    EXPECT_FALSE(rt::testing::User::key(other->widget(), Qt::Key_D, Qt::ControlModifier));
    EXPECT_EQ(muestra::chosen().size(), 1);
    other->close();
}

TEST_F(MenuBinderTest, FrameShowsTheActiveSheetsMenu)
{
    // With no sheet open, the frame shows its own menu.
    EXPECT_EQ(binder->shown_menu(), frame->menu());
    EXPECT_EQ(first_title(), "&Archivo ");

    Window* sheet = Window::open_sheet("w_muestra_hoja", frame);
    ASSERT_TRUE(sheet && sheet->menu());
    sheet->bring_to_top();
    EXPECT_EQ(binder->shown_menu(), sheet->menu());
    // The menu is shown in the frame but still belongs to the sheet, so its items act on that
    // window.
    EXPECT_EQ(sheet->menu()->parent_window(), sheet);
    EXPECT_EQ(first_title(), "&Archivo");
    // The sheet's menu brings its keys: Ctrl+P is enabled there though hidden.
    EXPECT_TRUE(rt::testing::User::key(sheet->widget(), Qt::Key_P, Qt::ControlModifier));

    Window* report = Window::open_sheet("w_muestra_reporte", frame);
    ASSERT_TRUE(report);
    report->bring_to_top();
    EXPECT_EQ(binder->shown_menu(), report->menu());
    // The first sheet is still open and its Ctrl+P is enabled, but its menu is not the one on
    // show, so the key finds nothing.
    EXPECT_FALSE(rt::testing::User::key(report->widget(), Qt::Key_P, Qt::ControlModifier));

    sheet->bring_to_top();
    EXPECT_EQ(binder->shown_menu(), sheet->menu());

    // A sheet without a menu of its own shows the frame's.
    Window* plain = Window::open_sheet("w_muestra_sin_menu", frame);
    ASSERT_TRUE(plain);
    plain->bring_to_top();
    EXPECT_EQ(binder->shown_menu(), frame->menu());
    EXPECT_EQ(first_title(), "&Archivo ");

    // A sheet that gets a menu while active shows it at once.
    plain->set_menu_class("m_muestra_reporte");
    EXPECT_EQ(binder->shown_menu(), plain->menu());

    // A closed sheet's menu leaves the frame at once, before the sheet is deleted.
    report->bring_to_top();
    // Kept only to compare addresses; after close() the menu must not be used through it.
    rt::Menu* report_menu = report->menu();
    EXPECT_TRUE(report->close());
    EXPECT_NE(binder->shown_menu(), report_menu);
    EXPECT_TRUE(plain->close());
    EXPECT_TRUE(sheet->close());
    // Lets the posted work of the three closings run, then checks that the frame's own menu is
    // still the one left.
    rt::Application::process_posted();
    EXPECT_EQ(binder->shown_menu(), frame->menu());
    EXPECT_EQ(first_title(), "&Archivo ");
    // Of the Ctrl+P presses, just the one on the first sheet reached an item.
    EXPECT_EQ(muestra::chosen(), QStringList{"m_print_query"});
}

TEST_F(MenuBinderTest, ItemsThatChangeTheMenusFromTheirOwnClick)
{
    // "Cerrar" closes the sheet whose menu it was chosen from: that menu bar goes away
    // while its action is still running.
    Window* sheet = Window::open_sheet("w_muestra_hoja", frame);
    ASSERT_TRUE(sheet);
    sheet->bring_to_top();
    // Replaces the item's handler, so that choosing it closes the window that owns the item
    // itself.
    sheet->menu()->find("m_close")->set_clicked([sheet](MenuItem&) { sheet->close(); });
    // The key goes to the frame's window and reaches the sheet's item because the sheet's menu is
    // on show.
    EXPECT_TRUE(rt::testing::User::key(target(), Qt::Key_F4, Qt::ControlModifier)); // the hidden item answers its key
    EXPECT_EQ(binder->shown_menu(), frame->menu());

    // A button that changes its own button, and a palette button that adds an item.
    frame->menu()->find("m_exit")->set_clicked([](MenuItem& i) { i.set_toolbar_picture("open!"); });
    rt::testing::User::click(binder->toolbar()->widgetForAction(binder->toolbar_action("m_exit")));
    // Equal cache keys mean the button now has the very icon that Pictures gives for that name.
    EXPECT_EQ(binder->toolbar_action("m_exit")->icon().cacheKey(), rt::Pictures::icon("open!").cacheKey());
    // The handler adds a sibling to the item being clicked, so the menu holding the running action
    // changes under it.
    frame->menu()->find("m_portalsat")->set_clicked([](MenuItem& i) {
        i.parent_item()->create_item("m_nuevo_enlace")->set_text("Nuevo enlace");
    });
    binder->toolbar_action("m_portalsat")->trigger();
    EXPECT_TRUE(binder->menu_action("m_nuevo_enlace"));
    rt::Application::process_posted();
    // Carries out pending deleteLater() calls now. The new action is looked up again afterwards,
    // because it must not be among the objects deleted when the menus changed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(binder->menu_action("m_nuevo_enlace"));
}

TEST_F(MenuBinderTest, ReplacingTheFramesMenuShowsTheNewOne)
{
    frame->set_menu(rt::Menu::create("m_muestra_reporte"));
    EXPECT_EQ(binder->shown_menu(), frame->menu());
    EXPECT_EQ(first_title(), "&Archivo");
    // A null menu is allowed and has no substitute: the title bar empties, the toolbar hides and
    // the keys stop answering.
    frame->set_menu(nullptr);
    EXPECT_EQ(binder->shown_menu(), nullptr);
    EXPECT_TRUE(frame->main_window()->menuBar()->actions().isEmpty());
    EXPECT_TRUE(binder->toolbar()->isHidden());
    EXPECT_FALSE(rt::testing::User::key(target(), Qt::Key_D, Qt::ControlModifier));
}

TEST_F(MenuBinderTest, ClosingTheActiveSheetActivatesTheOneActiveBeforeIt)
{
    // Opened in one order and activated in another: after sin_menu closes, hoja must follow,
    // though reporte was opened last. Going by the opening order would fail here.
    Window* hoja = Window::open_sheet("w_muestra_hoja", frame);
    Window* sin_menu = Window::open_sheet("w_muestra_sin_menu", frame);
    Window* reporte = Window::open_sheet("w_muestra_reporte", frame);
    ASSERT_TRUE(hoja && sin_menu && reporte);
    // Activated in this order: the closing one goes back along it.
    for (Window* w : {reporte, hoja, sin_menu})
        w->bring_to_top();
    // Each step closes the active sheet and names its successor; the last leaves none, and the
    // frame's own menu returns.
    const struct {
        Window* cerrada;
        Window* activa; // null: none left
    } pasos[] = {{sin_menu, hoja}, {hoja, reporte}, {reporte, nullptr}};
    for (const auto& p : pasos) {
        // Fatal, since each step starts from the result of the one before.
        ASSERT_EQ(frame->active_sheet(), p.cerrada);
        EXPECT_TRUE(p.cerrada->close());
        EXPECT_EQ(frame->active_sheet(), p.activa);
        EXPECT_EQ(binder->shown_menu(), p.activa ? p.activa->menu() : frame->menu());
    }
    // A sheet that is not the active one closes without changing which one is.
    Window* uno = Window::open_sheet("w_muestra_hoja", frame);
    // Opening two new sheets after all the others have closed starts a new activation history.
    Window* dos = Window::open_sheet("w_muestra_reporte", frame);
    ASSERT_TRUE(uno && dos);
    dos->bring_to_top();
    // Closes the sheet in the background; the active sheet and the menu on show both have to stay
    // those of dos.
    EXPECT_TRUE(uno->close());
    EXPECT_EQ(frame->active_sheet(), dos);
    EXPECT_EQ(binder->shown_menu(), dos->menu());
    rt::Application::process_posted();
}
