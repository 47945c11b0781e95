/* Preloaded into a program a test starts: its record locks fail as on a share mounted without
 * them (ENOLCK); every other use of fcntl goes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

typedef int (*fcntl_fn)(int, int, ...);

int fcntl(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW || cmd == F_OFD_GETLK || cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK) {
        errno = ENOLCK;
        return -1;
    }
    static fcntl_fn siguiente;
    if (!siguiente)
        siguiente = (fcntl_fn)dlsym(RTLD_NEXT, "fcntl");
    return siguiente(fd, cmd, arg);
}

/* The same function on 64-bit systems, under the name programs built with large files call. */
int fcntl64(int fd, int cmd, ...) __attribute__((alias("fcntl")));
