/*
 * Passes blocks of rows from a reading thread to a taking one through a queue guarded by one
 * mutex. put() sleeps on room_ while the queue is full; drain() swaps the whole queue into taken_
 * and hands its blocks on with the mutex released, so the reader can refill meanwhile. The
 * position in taken_ belongs to the taker's calls alone and needs no lock.
 */
#include "dw/RowFeed.h"

#include "threads/ReadStop.h"

#include <QElapsedTimer>

#include <chrono>

namespace rt {

RowFeed::RowFeed(ReadStop& stop) : read_stop_(stop)
{
    // The empty lock orders the stop with a waiter's check: a waiter that has just found nothing
    // to do holds the mutex until it sleeps, so the notification cannot fall in between and be
    // lost.
    waker_ = read_stop_.on_stop([this] {
        { std::lock_guard<std::mutex> lock(mutex_); }
        room_.notify_all();
        rows_.notify_all();
    });
}

RowFeed::~RowFeed() { read_stop_.forget(waker_); }

bool RowFeed::ended() const { return stopped_ || read_stop_.stopped(); }

bool RowFeed::put(DwRowWriter::Block&& block)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The test comes before the block is added, so the queue may pass k_batch by one block:
        // with 16383 rows waiting, a block of 300 still goes in.
        room_.wait(lock, [this] { return ended() || waiting_rows_ < k_batch; });
        if (ended())
            return false;
        waiting_rows_ += std::size_t(block.rows);
        blocks_.push_back(std::move(block));
        waiting_.store(waiting_rows_, std::memory_order_relaxed);
    }
    rows_.notify_one();
    return true;
}

void RowFeed::finish()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    rows_.notify_all();
}

void RowFeed::wait_for_rows(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    rows_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_ || ended() || !blocks_.empty(); });
}

bool RowFeed::drain(const Take& take, int budget_ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (next_block_ == taken_.size()) {
            taken_.clear();
            next_block_ = 0;
            next_row_ = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                taken_.swap(blocks_);
                waiting_rows_ = 0;
                waiting_.store(0, std::memory_order_relaxed);
            }
            room_.notify_all();
            if (taken_.empty())
                return true;
        }
        try {
            while (next_block_ < taken_.size()) {
                const DwRowWriter::Block& block = taken_[next_block_];
                // A block at once: a few hundred rows at most.
                const int first = next_row_;
                // Moved on before take runs, so after a refusal or an exception a later drain()
                // does not hand over the same block again.
                ++next_block_;
                next_row_ = 0;
                if (first < block.rows && !take(block, first, block.rows - first)) {
                    stop();
                    return false;
                }
                // Tested after a block, so even a budget of 0 makes progress.
                if (budget_ms >= 0 && clock.elapsed() >= budget_ms)
                    return true;
            }
        } catch (...) {
            stop();
            throw;
        }
    }
}

bool RowFeed::pending()
{
    if (next_block_ < taken_.size())
        return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return !blocks_.empty();
}

void RowFeed::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    room_.notify_all();
}

} // namespace rt
