#pragma once

#include <QByteArray>
#include <QFile>

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline double memoria_del_proceso(const char* nombre)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(nombre))
            return linea.mid(linea.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// The peak (VmHWM) is measured from here on.
inline void reiniciar_pico_de_memoria()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
