#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace rt {

// The one stop of a read that runs on several threads (see README.md beside this file): the
// window's cancel and close, Transaction::abandon_all and a termination signal all set it, and
// every wait of the read (the row feed's, the ordered work's) wakes when it is set. A stop is
// set once and never cleared.
class ReadStop {
public:
    ReadStop();
    ~ReadStop();
    ReadStop(const ReadStop&) = delete;
    ReadStop& operator=(const ReadStop&) = delete;

    void stop();
    bool stopped() const { return stopped_.load(std::memory_order_acquire); }

    // `wake` runs once when the stop is set (at once if it is): it wakes a wait that does not
    // look at the stop by itself, typically by notifying a condition variable under its mutex.
    // The answer takes it back; it must be taken back before what it wakes goes away.
    using Waker = std::uint64_t;
    Waker on_stop(std::function<void()> wake);
    void forget(Waker w);

    // Every live stop: for a program that must end now.
    static void stop_all();

    // The stop of the read this thread works for, or null: the retriever makes its stop
    // current on the reading thread, and work started there (helpers) takes it along.
    static ReadStop* current();
    class Current {
    public:
        explicit Current(ReadStop* stop);
        ~Current();
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;

    private:
        ReadStop* outer_;
    };

private:
    std::atomic<bool> stopped_ = false;
    std::mutex mutex_;
    std::map<Waker, std::function<void()>> wakers_; // guarded by mutex_
    Waker next_ = 1;                                // guarded by mutex_
};

} // namespace rt
