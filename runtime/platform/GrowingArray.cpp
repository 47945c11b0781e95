/*
 * Provides the raw memory behind GrowingArray: heap blocks below k_mapped bytes, whole mapped
 * pages from there on. Blocks carry no mark of their kind; the byte count passed in decides, so it
 * must fall on the same side of k_mapped as when the block was made.
 */
#include "platform/GrowingArray.h"

#include "platform/MappedAllocator.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace rt::growing_array {

namespace {
constexpr std::size_t k_mapped = MappedAllocator<char>::k_mapped;

std::size_t page() { return std::size_t(sysconf(_SC_PAGESIZE)); }
} // namespace

std::size_t room_for(std::size_t bytes)
{
    if (bytes < k_mapped)
        return bytes;
    const std::size_t p = page();
    // Rounds up to whole pages: with pages of 4096 bytes, 70000 becomes 18 pages, 73728 bytes.
    return (bytes + p - 1) / p * p;
}

void* grow(void* old, std::size_t old_bytes, std::size_t used, std::size_t bytes)
{
    if (bytes < k_mapped) {
        // With a null `old`, realloc simply allocates.
        void* p = std::realloc(old, bytes);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    if (old && old_bytes >= k_mapped) {
        void* p = mremap(old, old_bytes, bytes, MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    void* p = mapped_pages::map(bytes);
    if (!p)
        throw std::bad_alloc();
    // A heap block that outgrows k_mapped cannot be remapped, so its used bytes are copied this
    // once.
    if (old) {
        std::memcpy(p, old, used);
        std::free(old);
    }
    return p;
}

void release(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < k_mapped)
        std::free(p);
    else
        mapped_pages::unmap(p, bytes);
}

} // namespace rt::growing_array
