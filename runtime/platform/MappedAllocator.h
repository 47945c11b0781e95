#pragma once

#include <cstddef>
#include <new>

namespace rt {

namespace mapped_pages {
// Pages of their own for `bytes`, given back to the system as soon as they are released;
// nullptr when the system has none.
void* map(std::size_t bytes);
void unmap(void* pages, std::size_t bytes);
} // namespace mapped_pages

// For large containers a thread fills and frees while the rows it wrote grow on another:
// blocks of `k_mapped` bytes and more get pages of their own, which go back to the system when
// freed, where the allocator would keep them for the freeing thread's next allocations.
template <typename T>
class MappedAllocator {
public:
    using value_type = T;
    static constexpr std::size_t k_mapped = std::size_t(64) << 10;

    MappedAllocator() = default;
    template <typename U>
    MappedAllocator(const MappedAllocator<U>&) noexcept // NOLINT: an allocator converts to its kind's
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < k_mapped)
            return static_cast<T*>(::operator new(bytes));
        void* p = mapped_pages::map(bytes);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < k_mapped)
            ::operator delete(p);
        else
            mapped_pages::unmap(p, bytes);
    }

    template <typename U>
    bool operator==(const MappedAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace rt
