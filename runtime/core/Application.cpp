/*
 * Runs the application from its create event to its destroy event and drains the queue of posted
 * work. The constructor publishes the instance that the static functions reach, so it has to exist
 * before anything is posted. post() appends an item and asks the Qt event loop for one drain;
 * process_posted() then runs items until the queue is empty, unless a hold is in force. Windows
 * are kept as weak references, and removing the last one while the loop runs is what ends the
 * loop.
 */
#include "core/Application.h"

#include "db/Transaction.h"
#include "win/CoveredWindows.h"
#include "win/Keyboard.h"
#include "win/Window.h"

#include "core/Log.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>


namespace rt {

namespace {
Application* g_instance = nullptr;
}

// Receiver of the queued drain calls. Qt discards calls still pending for a QObject when it is
// destroyed, so a late drain cannot reach a dead Application.
class Application::Dispatcher : public QObject {};

Application::Application() : dispatcher_(std::make_unique<Dispatcher>())
{
    Q_ASSERT(!g_instance);
    g_instance = this;
    Keyboard::track();
    CoveredWindows::install();
    // The toolkit's own dialogs and buttons speak Spanish too, whatever the workstation's language.
    qt_texts_ = std::make_unique<QTranslator>();
    if (qt_texts_->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt_texts_.get());
    else
        log_error(QStringLiteral("No se encontraron las traducciones al español de Qt (qtbase_es)"));
}

Application::~Application()
{
    if (qt_texts_)
        QCoreApplication::removeTranslator(qt_texts_.get());
    // Queued work is dropped unrun before the windows are destroyed. The standard objects outlive
    // the windows, and g_instance is cleared last so instance() still answers during the teardown.
    queue_.clear();
    Window::destroy_all();
    destroy_standard_objects();
    g_instance = nullptr;
}

Application& Application::instance()
{
    Q_ASSERT(g_instance);
    return *g_instance;
}

bool Application::exists() { return g_instance != nullptr; }

int Application::run(Object& application_object)
{
    // remove_window() decides when to quit, by the runtime's own window list.
    QApplication::setQuitOnLastWindowClosed(false);
    application_object.trigger_event(QStringLiteral("create"));
    application_object.trigger_event(QStringLiteral("open"));
    // Work posted by create and open runs before the test below, so a window opened by a posted
    // item still starts the loop.
    process_posted();
    int code = 0;
    if (!open_windows().isEmpty()) {
        running_ = true;
        code = QApplication::exec();
        running_ = false;
        process_posted(); // deletions of windows that closed last
    }
    application_object.trigger_event(QStringLiteral("close"));
    application_object.trigger_event(QStringLiteral("destroy"));
    return code;
}

void Application::create_standard_objects()
{
    message_ = std::make_unique<MessageObject>();
    sqlca_ = std::make_unique<Transaction>();
    error_ = std::make_unique<ErrorObject>();
}

void Application::destroy_standard_objects()
{
    sqlca_.reset();
    error_.reset();
    message_.reset();
}

MessageObject& Application::message()
{
    // Tests and tools may run without an application object's create event.
    if (!message_)
        message_ = std::make_unique<MessageObject>();
    return *message_;
}

ErrorObject& Application::error()
{
    if (!error_)
        error_ = std::make_unique<ErrorObject>();
    return *error_;
}

void Application::post(std::function<void()> work)
{
    Application& app = instance();
    app.queue_.push_back(std::move(work));
    app.schedule_drain();
}

void Application::schedule_drain()
{
    // Three posts within one event queue three items but only one drain call.
    if (drain_scheduled_)
        return;
    drain_scheduled_ = true;
    QMetaObject::invokeMethod(
        dispatcher_.get(), [this] { process_posted(); }, Qt::QueuedConnection);
}

int Application::process_posted()
{
    Application& app = instance();
    // Cleared before the items run, so that later posts can schedule a drain again.
    app.drain_scheduled_ = false;
    if (app.posted_holds_ > 0)
        return 0; // the release schedules the queue again
    int ran = 0;
    while (!app.queue_.empty()) {
        // Taken out before it runs: an item may call process_posted() itself, and the nested call
        // then continues with the next item instead of repeating this one.
        auto work = std::move(app.queue_.front());
        app.queue_.pop_front();
        work();
        ++ran;
    }
    return ran;
}

void Application::hold_posted() { ++instance().posted_holds_; }

void Application::release_posted()
{
    Application& app = instance();
    // Holds nest: after two holds, the first release only lowers the count to 1. A release without
    // a hold does nothing.
    if (app.posted_holds_ > 0 && --app.posted_holds_ == 0 && !app.queue_.empty())
        app.schedule_drain();
}

void Application::add_window(Window* w) { windows_.append(WeakRef<Window>(w)); }

void Application::remove_window(Window* w)
{
    // Also sweeps out references whose window is already gone.
    windows_.removeIf([w](const WeakRef<Window>& r) { return !r.get() || r.get() == w; });
    if (running_ && open_windows().isEmpty())
        QApplication::quit();
}

QList<Window*> Application::open_windows() const
{
    QList<Window*> out;
    for (const auto& r : windows_)
        if (Window* w = r.get())
            out.append(w);
    return out;
}

} // namespace rt
