#include "backup/n_ejecucion_de_gbak.h"

#include "backup/n_orden_de_gbak.h"
#include "db/FirebirdEnvironment.h"
#include "services/n_runandwait.h"
#include "win/HourGlass.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// While it lives, the application takes no clicks, keys or closes: the run's window is modal
// for as long as gbak runs, and still paints. Key releases pass, so no key stays held.
class SinEntrada : public QObject {
public:
    SinEntrada() { QCoreApplication::instance()->installEventFilter(this); }
    ~SinEntrada() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Close: return true;
        default: return false;
        }
    }
};

// gbak's own words after its "ERROR:" mark.
QString linea_de_error(const QString& linea)
{
    const qsizetype marca = linea.indexOf(QStringLiteral("ERROR:"));
    return (marca < 0 ? linea : linea.mid(marca + 6)).trimmed();
}

} // namespace

n_ejecucion_de_gbak::Resultado n_ejecucion_de_gbak::of_ejecutar(const n_orden_de_gbak& orden, const n_runandwait& runner,
                                                                const std::optional<QString>& password,
                                                                const QString& archivo_nuevo)
{
    Resultado r;
    const bool existia = QFile::exists(archivo_nuevo);
    // On the heap: a gbak left running after a time-out must outlive this call.
    auto proceso = std::make_unique<QProcess>();
    proceso->setProgram(orden.of_programa());
    proceso->setArguments(orden.of_argumentos());
    proceso->setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    // gbak ends with the program, however the program ends: a restore or backup never goes on
    // writing after the program that would have named the file is gone.
    proceso->setChildProcessModifier([padre = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != padre)
            ::_exit(127);
    });
    // gbak says some errors on its output, among the listing of -v: only the end is kept.
    proceso->setProcessChannelMode(QProcess::MergedChannels);
    if (!password)
        proceso->setStandardInputFile(QProcess::nullDevice());
    QString errores;
    QObject::connect(proceso.get(), &QProcess::readyReadStandardOutput, proceso.get(), [&errores, p = proceso.get()] {
        errores += QString::fromLocal8Bit(p->readAllStandardOutput());
        if (errores.size() > 16384)
            errores = errores.right(8192);
    });

    rt::HourGlass reloj;
    SinEntrada sin_entrada;
    QEventLoop espera;
    QObject::connect(proceso.get(), &QProcess::finished, &espera, &QEventLoop::quit);
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);

    proceso->start();
    if (!proceso->waitForStarted(-1))
        return r;
    if (password) {
        proceso->write((*password + u'\n').toUtf8());
        proceso->closeWriteChannel();
    }
    if (runner.il_timeout && *runner.il_timeout > 0)
        limite.start(*runner.il_timeout);
    if (proceso->state() != QProcess::NotRunning)
        espera.exec();

    if (proceso->state() != QProcess::NotRunning) {
        if (!runner.ib_terminate) {
            QProcess* sigue = proceso.release();
            sigue->setParent(QCoreApplication::instance());
            // Its output still drains, or gbak would stop on a full pipe.
            QObject::disconnect(sigue, &QProcess::readyReadStandardOutput, nullptr, nullptr);
            QObject::connect(sigue, &QProcess::readyReadStandardOutput, sigue, [sigue] { sigue->readAllStandardOutput(); });
            QObject::connect(sigue, &QProcess::finished, sigue, &QObject::deleteLater);
            r.codigo = n_runandwait::still_active;
            return r;
        }
        proceso->kill();
        proceso->waitForFinished(-1);
        r.codigo = n_runandwait::wait_timeout;
    } else if (proceso->exitStatus() == QProcess::CrashExit) {
        // Ended by a signal: its number, never a success.
        r.codigo = std::max(1, proceso->exitCode());
    } else {
        r.codigo = proceso->exitCode();
    }
    errores += QString::fromLocal8Bit(proceso->readAllStandardOutput());
    const QStringList lineas = errores.split(u'\n', Qt::SkipEmptyParts);
    for (auto l = lineas.crbegin(); l != lineas.crend(); ++l)
        if (l->contains(QStringLiteral("ERROR:"))) {
            r.error = linea_de_error(*l);
            break;
        }
    if (r.codigo != 0 && !existia && !archivo_nuevo.isEmpty())
        QFile::remove(archivo_nuevo);
    return r;
}

QString n_ejecucion_de_gbak::of_texto(const Resultado& resultado, const QString& exito)
{
    switch (resultado.codigo) {
    case 0: return exito;
    case n_runandwait::wait_timeout: return QStringLiteral("El proceso fue terminado porque pasó el tiempo y no terminaba!");
    case n_runandwait::still_active:
        return QStringLiteral("El proceso de backup sigue en ejecución; el archivo aún no está completo.");
    case -1: return QStringLiteral("El proceso de backup no pudo crearse!");
    default: break;
    }
    QString texto = QStringLiteral("El proceso terminó con código: ") + QString::number(resultado.codigo);
    if (!resultado.error.isEmpty())
        texto += u'\n' + resultado.error;
    return texto;
}
