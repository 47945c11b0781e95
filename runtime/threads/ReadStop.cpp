#include "threads/ReadStop.h"

#include <set>

namespace rt {

namespace {
struct Live {
    std::mutex mutex;
    std::set<ReadStop*> stops;
};
Live& live()
{
    static Live l;
    return l;
}
thread_local ReadStop* current_stop = nullptr;
} // namespace

ReadStop::ReadStop()
{
    Live& l = live();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.stops.insert(this);
}

ReadStop::~ReadStop()
{
    Live& l = live();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.stops.erase(this);
}

void ReadStop::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_.exchange(true, std::memory_order_acq_rel))
        return;
    // Run under the lock: forget() then waits until a waker running on another thread is
    // done, so it never outlives what it wakes.
    for (auto& [w, wake] : wakers_)
        wake();
    wakers_.clear();
}

ReadStop::Waker ReadStop::on_stop(std::function<void()> wake)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped()) {
        lock.unlock();
        wake();
        return 0;
    }
    const Waker w = next_++;
    wakers_.emplace(w, std::move(wake));
    return w;
}

void ReadStop::forget(Waker w)
{
    std::lock_guard<std::mutex> lock(mutex_);
    wakers_.erase(w);
}

void ReadStop::stop_all()
{
    // Under the set's lock: a stop cannot go away while it is being set.
    Live& l = live();
    std::lock_guard<std::mutex> lock(l.mutex);
    for (ReadStop* s : l.stops)
        s->stop();
}

ReadStop* ReadStop::current() { return current_stop; }

ReadStop::Current::Current(ReadStop* stop) : outer_(current_stop) { current_stop = stop; }

ReadStop::Current::~Current() { current_stop = outer_; }

} // namespace rt
