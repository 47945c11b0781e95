#include "threads/ReadThreads.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <thread>

#include <sched.h>

namespace rt {

namespace {
std::atomic<int> chosen = -1;

int by_default()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QZ_AYUDANTES_DE_REPORTES", &ok);
    if (ok && n >= 0)
        return std::min(n, 16);
    // The cores this process may run on, not the machine's: a station pinned to two has two.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int n_cores = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores)
                                                                         : int(std::thread::hardware_concurrency());
    return std::clamp(n_cores - 2, 0, 4);
}
} // namespace

int ReadThreads::helpers()
{
    const int n = chosen.load(std::memory_order_relaxed);
    if (n >= 0)
        return n;
    static const int d = by_default();
    return d;
}

void ReadThreads::set_helpers(int n) { chosen.store(n < 0 ? -1 : std::min(n, 16), std::memory_order_relaxed); }

} // namespace rt
