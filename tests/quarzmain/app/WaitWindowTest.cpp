/*
 * Opens the waiting window by its class name and follows its label through two blinks while
 * turning the event loop, then checks that three more class names are in the registry. The window
 * shows the text it was opened with, or "Preparando..." when that text is empty.
 */
#include "app/w_preparando.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>

namespace {
// Runs the event loop until the condition holds or the time is up.
bool wait_for(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition that comes true in the last slice still counts.
    return done();
}
} // namespace

TEST(WaitWindow, ShowsItsTextAndBlinks)
{
    struct Case { QString parm; QString shown; };
    for (const Case& c : {Case{QStringLiteral("Revisando la base de datos"), QStringLiteral("Revisando la base de datos")},
                          Case{QString(), QStringLiteral("Preparando...")}}) {
        auto* w = dynamic_cast<w_preparando*>(rt::Window::open_with_parm(QStringLiteral("w_preparando"), c.parm));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->st_texto()->text(), c.shown);
        // The label may start shown or hidden, so its state is read first; one change away and one
        // change back are then expected in either case.
        const bool hidden_at_start = w->st_texto()->isHidden();
        EXPECT_TRUE(wait_for([&] { return w->st_texto()->isHidden() != hidden_at_start; }, 3000)) << "first blink";
        EXPECT_TRUE(wait_for([&] { return w->st_texto()->isHidden() == hidden_at_start; }, 3000)) << "second blink";
        w->close();
        rt::Application::process_posted();
    }
}

TEST(WaitWindow, SheetTemplatesAreRegistered)
{
    for (const char* name : {"w_zudevirare_sheet1", "w_zudevirare_sheet2", "w_zudevirare_sheet3"})
        EXPECT_TRUE(rt::ClassRegistry::instance().contains(QString::fromLatin1(name))) << name;
}
