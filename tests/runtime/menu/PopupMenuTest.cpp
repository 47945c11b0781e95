#include "core/Application.h"
#include "menu/Menu.h"
#include "testing/User.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>

using rt::Menu;
using rt::MenuItem;
using rt::Window;

namespace {

// A window that answers "ue_ordenar" and counts it.
class Target : public Window {
public:
    Target()
    {
        set_class_name("w_destino");
        define_event("ue_ordenar", [this](const rt::Args&) {
            ++sorted;
            return rt::Value();
        });
    }
    int sorted = 0;
};

// The sort popup: its one command fires on the window it is shown for.
std::unique_ptr<Menu> sort_popup(bool* ran)
{
    auto menu = std::make_unique<Menu>("m_muestra_ws");
    menu->set_text("m_muestra_ws");
    MenuItem* sort = menu->create_item("m_ordenar");
    sort->set_text("Ordenar");
    sort->set_clicked([ran](MenuItem& item) {
        *ran = true;
        if (Window* w = item.menu()->parent_window())
            w->trigger_event("ue_ordenar");
    });
    menu->create_item("m_linea")->set_text("-");
    menu->create_item("m_nada")->set_text("Nada");
    return menu;
}

// Works the popup once it is up, as the user would: `before` runs first, then the item is
// chosen by its caption (or the popup dismissed when the caption is empty).
void when_shown(const QString& caption, std::function<void()> before = {})
{
    rt::testing::User::choose_in_popup(caption, std::move(before));
}

} // namespace

TEST(PopupMenu, ChoiceFiresOnTheWindowItWasGivenAfterThePopupCloses)
{
    auto* target = static_cast<Target*>(Window::open_instance(std::make_unique<Target>()));
    auto* other = static_cast<Target*>(Window::open_instance(std::make_unique<Target>()));
    bool ran = false;
    auto popup = sort_popup(&ran);
    when_shown("Ordenar", [&] { EXPECT_EQ(target->sorted, 0); }); // nothing runs while it is up
    popup->popup(target);
    EXPECT_TRUE(ran);
    EXPECT_EQ(target->sorted, 1);
    EXPECT_EQ(other->sorted, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Dismissed, or a command that does nothing: nothing fires.
    when_shown("");
    popup->popup(other);
    when_shown("Nada");
    popup->popup(other);
    EXPECT_EQ(other->sorted, 0);
    target->close();
    other->close();
    rt::Application::process_posted();
}

TEST(PopupMenu, PopupWhoseWindowClosedDoesNothing)
{
    Window* target = Window::open_instance(std::make_unique<Target>());
    bool ran = false;
    auto popup = sort_popup(&ran);
    when_shown("Ordenar", [&] { target->close(); });
    popup->popup(target);
    EXPECT_FALSE(ran);
    rt::Application::process_posted();
    EXPECT_EQ(popup->parent_window(), nullptr);
}

TEST(PopupMenu, PopupDestroyedWithItsWindowWhileShownDoesNothing)
{
    // The popup may belong to a window that goes away while it is up.
    Window* target = Window::open_instance(std::make_unique<Target>());
    bool ran = false;
    target->set_menu(sort_popup(&ran));
    when_shown("Ordenar", [&] {
        target->close();
        rt::Application::process_posted(); // the window, and its menu, are gone
    });
    target->menu()->popup(target);
    EXPECT_FALSE(ran);
}
