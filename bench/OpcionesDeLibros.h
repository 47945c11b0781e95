#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>

// The options of the benchmarks that run on generated books:
//   --anos N --lineas N (the company to generate), --rondas N, --base archivo.fdb (a database to
//   use, generated into when it does not exist; otherwise a temporary one).
struct OpcionesDeLibros {
    int anos = 5;
    std::int64_t lineas = 1000000;
    int rondas = 5;
    QString base;

    static OpcionesDeLibros leer(const QStringList& args, int rondas)
    {
        OpcionesDeLibros o;
        o.rondas = rondas;
        for (qsizetype i = 1; i + 1 < args.size(); ++i) {
            if (args[i] == u"--anos")
                o.anos = args[i + 1].toInt();
            else if (args[i] == u"--lineas")
                o.lineas = args[i + 1].toLongLong();
            else if (args[i] == u"--rondas")
                o.rondas = std::max(1, args[i + 1].toInt());
            else if (args[i] == u"--base")
                o.base = QFileInfo(args[i + 1]).absoluteFilePath();
        }
        return o;
    }
};
