/* Preloaded in the thread sanitizer's test runs only. Qt hands its own work (a window's paint
 * split in bands, an image's conversion) to the threads of its pools, named "Thread (pooled)",
 * and waits for them on its semaphores and mutexes. Qt is not built with the sanitizer: those
 * waits are futexes it cannot see, and Qt's frames carry no names it could suppress (its
 * libraries are stripped, and the sanitizer follows calls only through code built with it), so
 * every buffer a pool thread fills or frees reads as a race with the thread that handed it over.
 * The accesses of those threads are left out from when each one takes its name to its end (the
 * sanitizer ends a program whose thread ends while left out); every other thread,
 * and every call of Qt on it, is still watched. Our code hands nothing to Qt's pools (its
 * threads are std::thread): a job of ours given to one would go unwatched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <string.h>
#include <sys/prctl.h>

typedef int (*prctl_fn)(int, unsigned long, unsigned long, unsigned long, unsigned long);
typedef void (*ignore_fn)(void);

static pthread_key_t left_out;

static void end_left_out(void* unused)
{
    (void)unused;
    ignore_fn end = (ignore_fn)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_end");
    if (end)
        end();
}

static void make_key(void)
{
    pthread_key_create(&left_out, end_left_out);
}

int prctl(int option, ...)
{
    va_list ap;
    va_start(ap, option);
    unsigned long a2 = va_arg(ap, unsigned long), a3 = va_arg(ap, unsigned long),
                  a4 = va_arg(ap, unsigned long), a5 = va_arg(ap, unsigned long);
    va_end(ap);
    static prctl_fn next;
    if (!next)
        next = (prctl_fn)dlsym(RTLD_NEXT, "prctl");
    if (option == PR_SET_NAME && a2 && strcmp((const char*)a2, "Thread (pooled)") == 0) {
        ignore_fn ignore = (ignore_fn)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_begin");
        static pthread_once_t once = PTHREAD_ONCE_INIT;
        pthread_once(&once, make_key);
        if (ignore && !pthread_getspecific(left_out)) {
            ignore();
            pthread_setspecific(left_out, (void*)1);
        }
    }
    return next(option, a2, a3, a4, a5);
}
