#include "threads/ReadThreads.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <thread>

namespace rt {

namespace {
std::atomic<int> chosen = -1;

int by_default()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QZ_AYUDANTES_DE_REPORTES", &ok);
    if (ok && n >= 0)
        return std::min(n, 16);
    return std::clamp(int(std::thread::hardware_concurrency()) - 2, 0, 4);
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
