#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <thread>

// The CPU seconds (user and system) of this process so far, every thread's: the embedded
// engine runs in the process, so its work counts here too.
inline double segundos_de_cpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The same for another process (a server), from /proc/<pid>/stat; -1 when it cannot be read.
inline double segundos_de_cpu_de(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return -1;
    // The name, in parentheses, may hold spaces: the fields are counted after it.
    const QByteArray linea = f.readAll();
    const QList<QByteArray> campos = linea.mid(linea.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return -1;
    // utime and stime are the stat's 14th and 15th fields, the 12th and 13th after the name.
    return double(campos[11].toLongLong() + campos[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The load average over 1, 5 and 15 minutes, as /proc/loadavg gives it.
inline QString carga_media()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> c = f.readAll().split(' ');
    return c.size() < 3 ? QStringLiteral("?") : QString::fromLatin1(c[0] + ' ' + c[1] + ' ' + c[2]);
}

// The machine's cores and those this process may run on (2 under `taskset -c 0,1`).
inline QString nucleos()
{
    cpu_set_t permitidos;
    CPU_ZERO(&permitidos);
    const int n = sched_getaffinity(0, sizeof permitidos, &permitidos) == 0 ? CPU_COUNT(&permitidos) : -1;
    return QStringLiteral("%1 núcleos, %2 permitidos").arg(std::thread::hardware_concurrency()).arg(n);
}

// The wall and CPU seconds of a piece of work.
struct Medida {
    double pared = 0;
    double cpu = 0;

    template <typename Trabajo>
    static Medida de(Trabajo&& trabajo)
    {
        QElapsedTimer t;
        const double cpu = segundos_de_cpu();
        t.start();
        trabajo();
        return {t.nsecsElapsed() / 1e9, segundos_de_cpu() - cpu};
    }
};
