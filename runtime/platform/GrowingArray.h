#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace rt {

namespace growing_array {
// Room for `bytes`, moved from `old` (of `old_bytes`, its first `used` bytes kept) when there
// is one: pages of their own from `k_mapped` bytes on, which grow by moving the pages and not
// their contents. Throws std::bad_alloc when the system has no room.
void* grow(void* old, std::size_t old_bytes, std::size_t used, std::size_t bytes);
void release(void* p, std::size_t bytes) noexcept;
// The bytes grow() gives for `bytes` (whole pages once mapped).
std::size_t room_for(std::size_t bytes);
} // namespace growing_array

// The items of a large column, grown at its end. A std::vector copies every item, into memory
// the system has yet to give, each time it doubles: at a million rows that is a long pause of
// the thread that appends, in the middle of a retrieve. Here a large array grows by moving its
// pages, and only the new ones are touched as they are written.
template <typename T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    GrowingArray(GrowingArray&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)), capacity_(std::exchange(o.capacity_, 0))
    {
    }
    GrowingArray& operator=(GrowingArray&& o) noexcept
    {
        if (this != &o) {
            growing_array::release(data_, capacity_ * sizeof(T));
            data_ = std::exchange(o.data_, nullptr);
            size_ = std::exchange(o.size_, 0);
            capacity_ = std::exchange(o.capacity_, 0);
        }
        return *this;
    }
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;
    ~GrowingArray() { growing_array::release(data_, capacity_ * sizeof(T)); }

    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    void reserve(std::size_t n)
    {
        if (n > capacity_)
            regrow(n);
    }
    void push_back(T v)
    {
        if (size_ == capacity_)
            regrow(capacity_ < 16 ? 16 : capacity_ * 2);
        data_[size_++] = v;
    }
    // The `n` items from `from` at the end.
    void append(const T* from, std::size_t n)
    {
        if (size_ + n > capacity_)
            regrow(std::max(size_ + n, capacity_ < 16 ? std::size_t(16) : capacity_ * 2));
        std::copy_n(from, n, data_ + size_);
        size_ += n;
    }
    // `n` items equal to `v`.
    void assign(std::size_t n, T v)
    {
        reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            data_[i] = v;
        size_ = n;
    }

private:
    void regrow(std::size_t n)
    {
        const std::size_t bytes = growing_array::room_for(n * sizeof(T));
        data_ = static_cast<T*>(growing_array::grow(data_, capacity_ * sizeof(T), size_ * sizeof(T), bytes));
        capacity_ = bytes / sizeof(T);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace rt
