/*
 * Keeps whatever the tool printed, also when the wait runs out and the process has to be killed.
 */
#include "support/herramienta_firebird.h"

#include "db/FirebirdEnvironment.h"

#include <QProcess>

int correr_herramienta(const QString& programa, const QStringList& argumentos, QByteArray* salida,
                       const QProcessEnvironment& entorno, int espera_ms)
{
    QProcess p;
    p.setProcessEnvironment(entorno.isEmpty() ? rt::FirebirdEnvironment::tool_environment() : entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    const bool terminado = p.waitForFinished(espera_ms);
    *salida = p.readAll().trimmed();
    if (!terminado) {
        p.kill();
        // Waits for the killed process to be gone, so that `p` is not destroyed while it still
        // runs.
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
