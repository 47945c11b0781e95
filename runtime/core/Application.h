#pragma once

#include "core/ErrorObject.h"
#include "core/MessageObject.h"
#include "core/Object.h"

#include <QList>
#include <QString>
#include <QTranslator>

#include <deque>
#include <functional>
#include <memory>

namespace rt {

class Transaction;
class Window;

// The runtime: runs the application object's events, owns the standard global objects
// (message object, default transaction, error object), the queue of posted events and the
// list of open windows. One per process.
class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();
    static bool exists();

    // Runs the application object: create, open, the event loop until the last window has
    // closed, then close and destroy. Answers the process exit code.
    int run(Object& application_object);

    // The standard global objects, made by the application's create event.
    void create_standard_objects();
    void destroy_standard_objects();
    MessageObject& message();
    ErrorObject& error();
    Transaction* sqlca() const { return sqlca_.get(); }

    // Application properties the frame and sheets read.
    QString app_name;
    QString toolbar_frame_title;
    QString toolbar_sheet_title;
    bool toolbar_text = false;

    // Posted work: runs after the current event, in posting order.
    static void post(std::function<void()> work);
    // Runs every queued item now (and items they post). Answers how many ran.
    static int process_posted();
    // While held, posted work waits in its queue; the last release lets it run. A wait that
    // only means to keep painting (a query still opening) holds it, so no one's work runs
    // in the middle of another's.
    static void hold_posted();
    static void release_posted();

    // Open windows, in opening order.
    void add_window(Window* w);
    void remove_window(Window* w);
    QList<Window*> open_windows() const;

private:
    void schedule_drain();

    std::unique_ptr<MessageObject> message_;
    std::unique_ptr<Transaction> sqlca_;
    std::unique_ptr<ErrorObject> error_;
    std::deque<std::function<void()>> queue_;
    bool drain_scheduled_ = false;
    int posted_holds_ = 0;
    bool running_ = false;
    QList<WeakRef<Window>> windows_;
    class Dispatcher;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<QTranslator> qt_texts_;
};

} // namespace rt
