// For tools/fbenv: ends with 0 when an engine of this process's lock folder (FIREBIRD_LOCK) may
// open the database file named, that is when nobody holds it or only the program of the same
// data folder; else with 1 and the reason on stderr.
#include "db/EmbeddedFileLock.h"

#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("Uso: quarzelo-motor <base de datos>\n", stderr);
        return 2;
    }
    // The reason goes to stderr once, not also as a log line.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString rechazo = rt::EmbeddedFileLock::acquire(QString::fromLocal8Bit(argv[1]));
    if (rechazo.isEmpty())
        return 0;
    std::fprintf(stderr, "%s\n", rechazo.toLocal8Bit().constData());
    return 1;
}
