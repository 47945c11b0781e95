/*
 * Checks how long the splash window lives: six timer events close it, and its own clock sends them
 * about a second apart. The first test sends the events by hand to avoid the wait, the second lets
 * the real timer run.
 */
#include "DialogosTest.h"

#include "app/globals.h"
#include "dialogs/w_splash.h"

#include <QLabel>

using namespace dialogos;

namespace {

TEST(SplashTest, SeCierraEnElSextoTic)
{
    auto* splash = dynamic_cast<w_splash*>(rt::Window::open(QStringLiteral("w_splash")));
    ASSERT_TRUE(splash);
    // A weak reference can still be asked about the window after it is destroyed; the raw pointer
    // cannot.
    rt::WeakRef<rt::Window> ventana(splash);
    ASSERT_FALSE(splash->p_1()->pixmap().isNull());
    for (int tic = 1; tic <= 5; ++tic) {
        splash->trigger_event(QStringLiteral("timer"));
        EXPECT_EQ(splash->ii_ticks, tic);
        EXPECT_TRUE(splash->is_open()) << "tic " << tic;
    }
    // Keys and clicks do not close it.
    User::key(*splash, Qt::Key_Escape);
    User::click(splash->p_1());
    EXPECT_TRUE(splash->is_open());
    splash->trigger_event(QStringLiteral("timer"));
    EXPECT_FALSE(ventana.get() && ventana->is_open());
    // The closed window is destroyed only once the posted events have run.
    rt::Application::process_posted();
    EXPECT_FALSE(ventana.get());
}

TEST(SplashTest, SuRelojEsDeUnSegundoYVuelveACeroAlAbrirse)
{
    auto* splash = dynamic_cast<w_splash*>(rt::Window::open(QStringLiteral("w_splash")));
    ASSERT_TRUE(splash);
    rt::WeakRef<rt::Window> ventana(splash);
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_TRUE(User::wait_until([&] { return splash->ii_ticks >= 1; }, 3000));
    // 900 ms leaves some tolerance below the nominal second.
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(900));
    splash->close();
    rt::Application::process_posted();

    auto* otro = dynamic_cast<w_splash*>(rt::Window::open(QStringLiteral("w_splash")));
    ASSERT_TRUE(otro);
    EXPECT_EQ(otro->ii_ticks, 0);
    otro->close();
}

} // namespace
