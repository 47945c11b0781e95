#include "support/hilos_que_no_arrancan.h"

#include <cerrno>

#include <dlfcn.h>
#include <pthread.h>

namespace {
// Threads this thread may still start; -1 without limit.
thread_local int t_arrancan = -1;
} // namespace

HilosQueNoArrancan::HilosQueNoArrancan(int arrancan) : antes_(t_arrancan) { t_arrancan = arrancan; }

HilosQueNoArrancan::~HilosQueNoArrancan() { t_arrancan = antes_; }

// Found before the C library's by the dynamic linker (this program defines it), so it also
// sees the threads std::thread starts inside the C++ library; the next definition is the C
// library's, or the thread sanitizer's, which must see every thread that starts.
extern "C" int pthread_create(pthread_t* __restrict hilo, const pthread_attr_t* __restrict atributos,
                              void* (*rutina)(void*), void* __restrict argumento) noexcept
{
    using Real = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_create"));
    if (t_arrancan == 0)
        return EAGAIN;
    if (t_arrancan > 0)
        --t_arrancan;
    return real(hilo, atributos, rutina, argumento);
}
