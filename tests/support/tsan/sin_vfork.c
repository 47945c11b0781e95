/* Preloaded in the thread sanitizer's test runs only. Qt starts a process with clone(CLONE_VM |
 * CLONE_VFORK): the child runs in the parent's memory until it execs, and the sanitizer's clone
 * handling, run in that child, marks the parent's calling thread as forked, so from then on the
 * sanitizer ignores that thread's mutexes and reports races on every guarded access it makes.
 * Here such a clone becomes a plain fork, which the sanitizer follows; nothing else changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*clone_fn)(int (*)(void*), void*, int, void*, ...);

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list ap;
    va_start(ap, arg);
    pid_t* parent_tid = va_arg(ap, pid_t*);
    void* tls = va_arg(ap, void*);
    pid_t* child_tid = va_arg(ap, pid_t*);
    va_end(ap);
    static clone_fn next;
    if (!next)
        next = (clone_fn)dlsym(RTLD_NEXT, "clone");
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD))
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return next(fn, stack, flags, arg, parent_tid, tls, child_tid);
}
