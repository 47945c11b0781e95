#pragma once

#include "threads/ReadStop.h"
#include "threads/ReadThreads.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace rt {

// Numbered pieces of work that needs no database (sorting an account's lines, writing a
// unit's rows) done by a few helper threads and taken back, in their order, by the thread that
// made the work: the taker. Helpers have no attachment; only the taker reads the database.
//
// The taker works a piece itself when no helper has taken it yet, so with no helpers it does
// all of them in order; while a helper is on the next piece, the taker works a later one.
// Helpers run at most `ahead` pieces beyond the taker, which bounds what waits in memory. A
// piece whose work answered false on a helper is worked again by the taker, where the failure
// is its own. What a piece's work throws reaches the taker at that piece's turn.
//
// The read's stop (ReadStop::current() of the thread that makes the work) ends it: helpers
// take no more pieces and next() answers -1.
//
// A helper thread that cannot start throws std::system_error from the constructor, with no
// helper left running.
template <typename Piece>
class OrderedWork {
public:
    // Works piece `n` into `piece`; false when it failed.
    using Work = std::function<bool(std::size_t n, Piece& piece)>;

    OrderedWork(std::size_t pieces, Work work, int helpers = ReadThreads::helpers(),
                std::size_t ahead = 0)
        : work_(std::move(work)), ready_(pieces), thrown_(pieces), state_(pieces, State::Free),
          ahead_(ahead > 0 ? ahead : std::size_t(2 * (std::max(helpers, 0) + 1))), stop_(ReadStop::current())
    {
        if (stop_)
            waker_ = stop_->on_stop([this] {
                { std::lock_guard<std::mutex> lock(mutex_); }
                changed_.notify_all();
            });
        helpers = int(std::min<std::size_t>(std::size_t(std::max(helpers, 0)), pieces > 1 ? pieces - 1 : 0));
        try {
            threads_.reserve(std::size_t(helpers));
            for (int i = 0; i < helpers; ++i)
                threads_.emplace_back([this] { help(); });
        } catch (...) {
            // A thread that cannot start fails the work whole: no destructor runs after a
            // constructor throws, so the helpers already started end here.
            end();
            throw;
        }
    }
    ~OrderedWork() { end(); }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The next piece in order: 0 with it in `piece`, 100 after the last, -1 when its work
    // failed here or the read was stopped.
    int next(Piece& piece)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (stopped())
                return -1;
            if (taken_ >= state_.size())
                return 100;
            const std::size_t n = taken_;
            if (state_[n] == State::Ready) {
                state_[n] = State::Done;
                ++taken_;
                if (thrown_[n]) {
                    const std::exception_ptr e = thrown_[n];
                    lock.unlock();
                    changed_.notify_all();
                    std::rethrow_exception(e);
                }
                piece = std::move(*ready_[n]);
                ready_[n].reset();
                lock.unlock();
                changed_.notify_all();
                return 0;
            }
            if (state_[n] == State::Free || state_[n] == State::Failed) {
                // Not taken, or taken in vain: worked here.
                state_[n] = State::Here;
                next_free_ = std::max(next_free_, n + 1);
                lock.unlock();
                piece = Piece();
                bool good = false;
                try {
                    good = work_(n, piece);
                } catch (...) {
                    finish_here(n);
                    throw;
                }
                finish_here(n);
                return good ? 0 : -1;
            }
            if (next_free_ < state_.size() && next_free_ < taken_ + ahead_) {
                // A helper is on it: a later piece is worked here meanwhile.
                const std::size_t m = next_free_++;
                state_[m] = State::Here;
                lock.unlock();
                keep(m, false);
                lock.lock();
                continue;
            }
            changed_.wait(lock); // a helper is on it
        }
    }

private:
    enum class State { Free, Helper, Here, Ready, Failed, Done };

    // The helpers end and are joined; the stop forgets this work.
    void end()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        if (stop_)
            stop_->forget(waker_);
    }

    bool stopped() const { return stop_ && stop_->stopped(); }

    void finish_here(std::size_t n)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            state_[n] = State::Done;
            ++taken_;
        }
        changed_.notify_all();
    }

    // Works piece `n` and keeps what came of it for its turn.
    void keep(std::size_t n, bool helper)
    {
        Piece piece;
        bool good = false;
        std::exception_ptr thrown;
        try {
            good = work_(n, piece);
        } catch (...) {
            thrown = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (thrown) {
                thrown_[n] = thrown;
                state_[n] = State::Ready;
            } else if (good) {
                ready_[n].emplace(std::move(piece));
                state_[n] = State::Ready;
            } else {
                // A failure waits for its turn, when it is worked again and answered: the
                // pieces before it are still given.
                state_[n] = State::Failed;
            }
        }
        if (helper)
            changed_.notify_all();
    }

    void help()
    {
        for (;;) {
            std::size_t n = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] {
                    return ending_ || stopped() || next_free_ >= state_.size() || next_free_ < taken_ + ahead_;
                });
                if (ending_ || stopped() || next_free_ >= state_.size())
                    return;
                n = next_free_++;
                state_[n] = State::Helper;
            }
            keep(n, true);
        }
    }

    Work work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Piece>> ready_;
    std::vector<std::exception_ptr> thrown_;
    std::vector<State> state_;
    std::size_t next_free_ = 0; // the next piece no one has taken
    std::size_t taken_ = 0;     // the next piece the taker takes
    std::size_t ahead_;
    ReadStop* stop_;
    ReadStop::Waker waker_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_; // last: they start once the rest is in place
};

} // namespace rt
