/*
 * Checks how a control and the window holding it work together, and how a resize watcher follows a
 * tab page. A control hands events to its holder either at once or through the application's
 * queue, which runs only when process_posted is called, and it must cope with the holder dying
 * first. The two small classes record what reached them, so the tests read the order of calls from
 * their lists.
 */
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "win/ResizeWatcher.h"
#include "win/UserObject.h"
#include "win/Window.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTabWidget>
#include <QWidget>

namespace {

// A window that answers one event and writes down what it heard.
class Holder : public rt::Window {
public:
    Holder()
    {
        // Answers 7 so that a handled event can be told from one nobody defined, which comes back
        // null.
        define_event(QStringLiteral("ue_aviso"), [this](const rt::Args& args) {
            heard.append(args.value(0).string_or());
            return rt::Value(std::int32_t(7));
        });
    }
    QStringList heard;
};

// A control with one event of its own.
class Control : public rt::UserObject {
public:
    Control()
    {
        set_class_name(QStringLiteral("u_prueba"));
        // Defined in mixed case and fired in lower case below, because event names match whatever
        // their case.
        define_control_event(QStringLiteral("ue_Cambio"), [this](const rt::Args&) {
            trace.append(QStringLiteral("propio"));
            return rt::Value(std::int32_t(1));
        });
    }
    QStringList trace;
};

} // namespace

TEST(UserObject, FiresAndPostsOnItsHolder)
{
    Holder window;
    Control control;
    control.place_on(&window);
    EXPECT_EQ(control.holder(), &window);
    EXPECT_EQ(control.widget()->parentWidget(), window.widget());

    EXPECT_EQ(control.fire_on_holder(QStringLiteral("UE_AVISO"), {QStringLiteral("ya")}).int_or(0), 7);
    EXPECT_TRUE(control.fire_on_holder(QStringLiteral("ue_desconocido")).is_null());
    control.post_on_holder(QStringLiteral("ue_aviso"), {QStringLiteral("luego")});
    // The post must only queue the call: the list still holds just "ya" until the queue is
    // drained.
    EXPECT_EQ(window.heard, QStringList{QStringLiteral("ya")}) << "a posted event waits for the current one";
    rt::Application::process_posted();
    EXPECT_EQ(window.heard, (QStringList{QStringLiteral("ya"), QStringLiteral("luego")}));
}

TEST(UserObject, OutlivingItsHolderIsHarmless)
{
    // Declared outside the block so that the window dies first, with an event still queued for it.
    Control control;
    {
        Holder window;
        control.place_on(&window);
        control.post_on_holder(QStringLiteral("ue_aviso"));
        // The window's widget takes the control's widget with it.
    }
    EXPECT_EQ(control.holder(), nullptr);
    // Qt deletes child widgets along with their parent, so the control must notice that its widget
    // is gone and not keep a stale pointer.
    EXPECT_EQ(control.widget(), nullptr);
    EXPECT_TRUE(control.fire_on_holder(QStringLiteral("ue_aviso")).is_null());
    // Draining the queue now must drop the event whose holder no longer exists.
    rt::Application::process_posted();
    control.set_visible(true);
    control.move(10, 10);
    EXPECT_FALSE(control.is_visible());
}

TEST(UserObject, HolderScriptRunsAfterTheControlsOwnHandler)
{
    Control control;
    EXPECT_EQ(control.trigger_event(QStringLiteral("ue_cambio")).int_or(0), 1);
    control.set_script(QStringLiteral("UE_CAMBIO"), [&control](const rt::Args&) {
        control.trace.append(QStringLiteral("ventana"));
        return rt::Value(std::int32_t(2));
    });
    // The control defines no such event itself; a script alone is enough to answer it.
    control.set_script(QStringLiteral("ue_nuevo"), [&control](const rt::Args& args) {
        control.trace.append(args.value(0).string_or());
        return rt::Value();
    });
    EXPECT_EQ(control.trigger_event(QStringLiteral("ue_cambio")).int_or(0), 2) << "the script's result is the event's";
    control.trigger_event(QStringLiteral("ue_nuevo"), {QStringLiteral("solo")});
    // The first trigger adds "propio", the second "propio" and then "ventana", the last one
    // "solo".
    EXPECT_EQ(control.trace, (QStringList{QStringLiteral("propio"), QStringLiteral("propio"), QStringLiteral("ventana"),
                                          QStringLiteral("solo")}));
}

TEST(UserObject, GeometryInUnitsAndTheVisibleFlag)
{
    Holder window;
    Control control;
    control.set_visible(false);
    control.place_on(&window);
    EXPECT_FALSE(control.is_visible()) << "placing keeps a hidden control hidden";
    control.set_visible(true);
    EXPECT_TRUE(control.is_visible()) << "visible even while its window is not shown";
    EXPECT_FALSE(control.widget()->isVisible());

    control.move(320, 40);
    control.resize(640, 100);
    // Across, 32 units make 7 pixels: 320 * 7 / 32 = 70 and 640 * 7 / 32 = 140. Down, 4 units make
    // one pixel: 40 / 4 = 10 and 100 / 4 = 25.
    EXPECT_EQ(control.widget()->geometry(), QRect(70, 10, 140, 25));
    EXPECT_EQ(control.x(), 320);
    EXPECT_EQ(control.width(), 640);
    EXPECT_EQ(control.height(), 100);

    Control shown;
    shown.place_on(&window);
    EXPECT_TRUE(shown.is_visible());
}

TEST(UserObject, CreatedByClassName)
{
    rt::ClassRegistry::instance().register_class<Control>(QStringLiteral("u_prueba"));
    rt::ClassRegistry::instance().register_class<Holder>(QStringLiteral("w_prueba_no_control"));
    std::unique_ptr<rt::UserObject> control = rt::UserObject::create(QStringLiteral("U_Prueba"));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->class_name(), QStringLiteral("u_prueba"));
    // The name is registered, but for a window, so creating a control from it must give null just
    // as an unknown name does.
    EXPECT_EQ(rt::UserObject::create(QStringLiteral("w_prueba_no_control")), nullptr);
    EXPECT_EQ(rt::UserObject::create(QStringLiteral("u_no_existe")), nullptr);
}

TEST(UserObject, ColourValues)
{
    EXPECT_EQ(rt::UserObject::to_qcolor(255), QColor(255, 0, 0));
    EXPECT_EQ(rt::UserObject::to_qcolor(256 * 128), QColor(0, 128, 0));
    // Red sits in the lowest byte, then green, then blue: 65536 * 255 + 1 is blue 255 with red 1.
    EXPECT_EQ(rt::UserObject::to_qcolor(65536 * 255 + 1), QColor(1, 0, 255));
    EXPECT_EQ(rt::UserObject::to_qcolor(0), QColor(0, 0, 0));
    EXPECT_FALSE(rt::UserObject::to_qcolor(0x08000000 + 15).isValid()) << "system colours are the palette's";
    EXPECT_FALSE(rt::UserObject::to_qcolor(-1).isValid());
}

TEST(ResizeWatcher, ATabPageGetsItsSizeOnlyWhenItsWindowShowsAndTheWatcherSaysSo)
{
    QWidget ventana;
    auto* tab = new QTabWidget(&ventana);
    auto* pagina = new QWidget();
    tab->addTab(pagina, QStringLiteral("Página"));
    tab->setGeometry(0, 0, 400, 300);
    QList<QSize> vistos;
    QPointer<rt::ResizeWatcher> watcher = rt::ResizeWatcher::watch(pagina, [&] { vistos.append(pagina->size()); });
    ASSERT_TRUE(watcher);
    // Taken before the window is shown, to prove that the tab's setGeometry alone has not yet laid
    // out the page.
    const QSize antes = pagina->size();
    ventana.resize(400, 300);
    ventana.show();
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.last(), pagina->size());
    EXPECT_NE(pagina->size(), antes) << "Qt laid the page out only now";
    EXPECT_LT(pagina->height(), tab->height()) << "the tab bar takes its share";

    // The callback holds vistos by reference, and vistos is destroyed before ventana, so the
    // watcher goes first.
    delete watcher;
    const qsizetype llamadas = vistos.size();
    tab->resize(300, 200);
    EXPECT_EQ(vistos.size(), llamadas) << "deleted, it calls no more";
}
