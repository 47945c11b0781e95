/*
 * Takes private, zero-filled pages straight from the system and gives them back, turning mmap's
 * MAP_FAILED into nullptr for callers.
 */
#include "platform/MappedAllocator.h"

#include <sys/mman.h>

namespace rt::mapped_pages {

void* map(std::size_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void unmap(void* pages, std::size_t bytes) { munmap(pages, bytes); }

} // namespace rt::mapped_pages
