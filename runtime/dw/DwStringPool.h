#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace rt {

// The distinct texts of one column, each kept once and named by a number. A report repeats
// its account names, document numbers and descriptions on many rows; the rows hold numbers.
// A null QString and an empty one are different texts here, as they are to the callers.
// Texts are never removed: an edit points the row at another number, and clear() frees all.
//
// A retrieve's reading thread adds texts while the window's thread reads those it was handed:
// intern() may run on any thread, one at a time, and at() reads a text the caller was given
// the number of without a lock, as a text never moves once added.
class DwStringPool {
public:
    DwStringPool();
    ~DwStringPool();
    DwStringPool(const DwStringPool&) = delete;
    DwStringPool& operator=(const DwStringPool&) = delete;

    std::uint32_t intern(const QString& text);
    // The same for a text that is not null, made into one only when it is new: a reader's
    // texts come as views of what it fetched.
    std::uint32_t intern(QStringView text);
    // The numbers of `texts` (none null) into `numbers`, under one lock: threads that each add
    // many texts then seldom wait for one another.
    void intern(std::span<const QStringView> texts, std::uint32_t* numbers);
    const QString& at(std::uint32_t index) const { return *place(index); }
    std::uint32_t size() const { return size_.load(std::memory_order_acquire); }
    // Only while no other thread uses the pool.
    void clear();
    // Names these texts under these numbers: no other pool, nor this one once cleared, has it.
    // What is kept by number (a text's measure) is kept under it.
    std::uint64_t serial() const { return serial_; }

private:
    // Segment s holds the numbers from first_of(s) on, 16 << s of them: enough segments for
    // every 32-bit number, none of them ever moved or grown.
    static constexpr unsigned k_segments = 28;
    static unsigned segment_of(std::uint32_t index)
    {
        return unsigned(std::bit_width((std::uint64_t(index) >> 4) + 1)) - 1;
    }
    static std::uint32_t first_of(unsigned s) { return std::uint32_t(16 * ((std::uint64_t(1) << s) - 1)); }
    QString* place(std::uint32_t index) const
    {
        const unsigned s = segment_of(index);
        return segments_[s] + (index - first_of(s));
    }
    QString* slot_for(std::uint32_t index);
    void grow();
    // `null` says whether the text is a null one; `made` is it as a text when the caller has one.
    std::uint32_t find_or_add(QStringView text, bool null, const QString* made, std::uint32_t hash);

    std::array<QString*, k_segments> segments_{}; // raw room; only the numbers below size_ hold a text
    std::atomic<std::uint32_t> size_ = 0;
    std::mutex adding_;
    // Open addressing: 0 free, else the text's hash in the high half and its number + 1.
    std::vector<std::uint64_t> slots_;
    // Texts interned lately, by where their data lies: rows that share a text (an account's
    // name read once) find it without hashing. Item + 1, 0 free.
    std::array<std::uint32_t, 256> recent_{};
    std::uint64_t serial_;
};

} // namespace rt
