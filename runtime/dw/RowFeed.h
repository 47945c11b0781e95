#pragma once

#include "dw/DwRowWriter.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace rt {

class ReadStop;

// Blocks of rows handed from the thread that reads them to the one that keeps them (the
// window's). The reader waits while a batch's worth of rows is waiting, so memory stays bounded
// when the taker is slower; the read's stop ends that wait, as the taker's stop() does.
class RowFeed {
public:
    // Rows `first` .. `first` + `count` - 1 of a block.
    using Take = std::function<bool(const DwRowWriter::Block&, int first, int count)>;

    explicit RowFeed(ReadStop& stop);
    ~RowFeed();
    RowFeed(const RowFeed&) = delete;
    RowFeed& operator=(const RowFeed&) = delete;

    // The reader's side. False once the taker or the read has stopped.
    bool put(DwRowWriter::Block&& block);
    // The reader has ended: a taker waiting for rows stops waiting.
    void finish();
    // Whether the taker has no rows waiting: the reader then hands over what it holds.
    // Relaxed: the count is only a hint of when to hand a block over (a stale one makes a block
    // smaller or larger, never loses a row); the rows themselves pass under the mutex, which
    // orders them.
    bool idle() const { return waiting_.load(std::memory_order_relaxed) == 0; }

    // The taker's side. Waits up to `ms` while no rows wait and the reader goes on: without
    // this the taker would only look again at its next turn, while the reader, its batch
    // full, waits for it.
    void wait_for_rows(int ms);
    // Hands rows to `take` for about `budget_ms` (all when negative), those already taken
    // first; false (and the reader stops) when it refuses one.
    bool drain(const Take& take, int budget_ms);
    // Whether rows wait to be taken.
    bool pending();
    void stop();

private:
    // Rows: the taker takes them while they wait, so this only covers its events and paints.
    static constexpr std::size_t k_batch = 16384;
    bool ended() const;

    ReadStop& read_stop_;
    std::uint64_t waker_ = 0;
    std::atomic<std::size_t> waiting_ = 0; // waiting_rows_, published for idle() (see there)
    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable rows_;
    std::vector<DwRowWriter::Block> blocks_;
    std::size_t waiting_rows_ = 0;
    bool stopped_ = false;
    bool finished_ = false;
    // The taker's side: blocks taken from the reader, handed on up to next_block_, next_row_.
    std::vector<DwRowWriter::Block> taken_;
    std::size_t next_block_ = 0;
    int next_row_ = 0;
};

} // namespace rt
