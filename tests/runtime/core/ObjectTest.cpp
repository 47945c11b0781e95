/*
 * Exercises named events on objects, the queue of posted events, weak references and creation of
 * objects by class name. Triggering runs an event at once and hands back its answer; posting only
 * queues it until process_posted() or Qt's event loop runs the queue. The test classes write to a
 * string list what ran, so the order of execution can be compared directly. The queue is shared by
 * the program, so a test that posts also has to drain it.
 */
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "core/Object.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Holds a bare pointer to the caller's list, so the list must outlive the object. The tests
// declare it first for that reason.
class Recorder : public rt::Object {
public:
    explicit Recorder(QStringList* log) : log_(log)
    {
        set_class_name(QStringLiteral("n_recorder"));
        // Answers the number of arguments, which lets a caller tell that the event ran and how
        // much reached it.
        define_event(QStringLiteral("ue_Anotar"), [this](const rt::Args& a) {
            log_->append(a.value(0).to_string());
            return rt::Value(std::int32_t(a.size()));
        });
        define_event(QStringLiteral("ue_cadena"), [this](const rt::Args& a) {
            // An event that posts another while it runs: the new one runs after this one.
            log_->append(QStringLiteral("cadena ") + a.value(0).to_string());
            // Posts under another spelling than the event was defined with, which works because
            // names ignore case.
            post_event(QStringLiteral("ue_anotar"), {a.value(0).to_string() + QStringLiteral(" despues")});
            log_->append(QStringLiteral("fin cadena ") + a.value(0).to_string());
            return rt::Value();
        });
    }

private:
    QStringList* log_;
};

// Recorder's constructor has already defined the event when this one runs, so the second
// definition under the same name takes its place. The ancestor's handler is not called as well.
class Descendant : public Recorder {
public:
    explicit Descendant(QStringList* log) : Recorder(log)
    {
        // Replaces the ancestor's event, as a descendant script does.
        define_event(QStringLiteral("ue_anotar"), [log](const rt::Args&) {
            log->append(QStringLiteral("hijo"));
            return rt::Value(std::int32_t(100));
        });
    }
};

} // namespace

TEST(Object, EventsAreFoundWithoutRegardToCase)
{
    QStringList log;
    Recorder r(&log);
    for (const char* name : {"ue_anotar", "UE_ANOTAR", "Ue_AnOtAr"})
        EXPECT_EQ(r.trigger_event(QString::fromLatin1(name), {QStringLiteral("x")}).int_or(-1), 1) << name;
    EXPECT_TRUE(r.has_event(QStringLiteral("UE_anotar")));
    EXPECT_EQ(log.size(), 3);
}

TEST(Object, UnknownEventIsIgnoredAndAnswersNull)
{
    QStringList log;
    Recorder r(&log);
    EXPECT_TRUE(r.trigger_event(QStringLiteral("ue_no_existe"), {1}).is_null());
    r.post_event(QStringLiteral("ue_no_existe"));
    // A posted event counts as processed even when the object has no such event, hence 1 with an
    // empty log.
    EXPECT_EQ(rt::Application::process_posted(), 1);
    EXPECT_TRUE(log.isEmpty());
}

TEST(Object, PostedEventsRunAfterTheCurrentOneInPostingOrder)
{
    QStringList log;
    Recorder r(&log);
    r.post_event(QStringLiteral("ue_anotar"), {QStringLiteral("1")});
    r.post_event(QStringLiteral("ue_cadena"), {QStringLiteral("2")});
    r.post_event(QStringLiteral("ue_anotar"), {QStringLiteral("3")});
    EXPECT_TRUE(log.isEmpty()) << "posting runs nothing at once";
    rt::Application::process_posted();
    // The queue starts as 1, 2, 3. While "cadena 2" runs it posts "2 despues", which lands behind
    // 3; "fin cadena 2" still comes first because posting does not interrupt the running event.
    EXPECT_EQ(log, (QStringList{"1", "cadena 2", "fin cadena 2", "3", "2 despues"}));
}

TEST(Object, PostedEventToADestroyedReceiverIsDropped)
{
    QStringList log;
    auto r = std::make_unique<Recorder>(&log);
    r->post_event(QStringLiteral("ue_anotar"), {QStringLiteral("perdido")});
    // The object goes while its event is still queued. Running the queue must notice this and not
    // call into freed memory.
    r.reset();
    rt::Application::process_posted();
    EXPECT_TRUE(log.isEmpty());
}

TEST(Object, PostedEventsAlsoRunFromTheEventLoop)
{
    QStringList log;
    Recorder r(&log);
    r.post_event(QStringLiteral("ue_anotar"), {QStringLiteral("bucle")});
    // No process_posted() here: handling Qt's pending events has to be enough to run the queue.
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{"bucle"});
}

TEST(Object, DescendantReplacesAncestorEvent)
{
    QStringList log;
    Descendant d(&log);
    EXPECT_EQ(d.trigger_event(QStringLiteral("ue_anotar"), {QStringLiteral("x")}).int_or(-1), 100);
    EXPECT_EQ(log, QStringList{"hijo"});
}

TEST(Object, WeakReferencesAnswerNullOnceTheObjectIsGone)
{
    QStringList log;
    auto r = std::make_unique<Recorder>(&log);
    rt::WeakRef<Recorder> ref(r.get());
    // The value refers to the object without owning it: it has type Object while the object lives
    // and turns null after the reset.
    rt::Value v(r.get());
    EXPECT_EQ(ref.get(), r.get());
    EXPECT_EQ(v.type(), rt::Value::Type::Object);
    r.reset();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(v.is_null());
}

TEST(ClassRegistry, CreatesByNameAndReportsUnknownNames)
{
    auto& reg = rt::ClassRegistry::instance();
    reg.register_class(QStringLiteral("n_prueba_registro"), [] {
        // Static because the factory may be called long after this test's locals are gone, and
        // each Recorder keeps a pointer to its list.
        static QStringList log;
        return std::unique_ptr<rt::Object>(new Recorder(&log));
    });
    EXPECT_TRUE(reg.contains(QStringLiteral("N_PRUEBA_REGISTRO")));
    auto o = reg.create(QStringLiteral("N_Prueba_Registro"));
    ASSERT_TRUE(o);
    // The name comes from Recorder's constructor, not from the name it was registered under.
    EXPECT_EQ(o->class_name(), QStringLiteral("n_recorder"));

    // An unknown class answers null, and the optional text names the class that was asked for.
    QString error;
    EXPECT_EQ(reg.create(QStringLiteral("w_no_registrada"), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("w_no_registrada")));
}
