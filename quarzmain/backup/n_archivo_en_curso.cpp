#include "backup/n_archivo_en_curso.h"

#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString k_sufijo = QStringLiteral(".incompleto");

} // namespace

n_archivo_en_curso::n_archivo_en_curso(QString final)
    : final_(std::move(final)), temporal_(final_ + u'.' + QString::number(::getpid()) + k_sufijo)
{
    QFile::remove(temporal_);
}

n_archivo_en_curso::~n_archivo_en_curso()
{
    if (!soltado_)
        QFile::remove(temporal_);
}

bool n_archivo_en_curso::of_colocar(QString* error)
{
    const QByteArray desde = QFile::encodeName(temporal_);
    const QByteArray hacia = QFile::encodeName(final_);
    int rc = ::renameat2(AT_FDCWD, desde.constData(), AT_FDCWD, hacia.constData(), RENAME_NOREPLACE);
    // A file system that cannot rename without replacing: a second link fails the same way
    // when the name is taken.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        rc = ::link(desde.constData(), hacia.constData());
        if (rc == 0)
            ::unlink(desde.constData());
    }
    if (rc == 0) {
        soltado_ = true;
        return true;
    }
    const int causa = errno;
    rt::log_error(QStringLiteral("No se pudo renombrar %1 a %2: %3").arg(temporal_, final_, QString::fromLocal8Bit(std::strerror(causa))));
    if (error)
        *error = causa == EEXIST ? QStringLiteral("Mientras tanto apareció otro archivo [%1]; el nuevo no lo reemplazó y se descartó.").arg(final_)
                                 : QStringLiteral("No pude darle al archivo su nombre [%1]; se descartó.").arg(final_);
    return false;
}

void n_archivo_en_curso::of_limpiar(const QString& carpeta)
{
    static const QRegularExpression nombre(QStringLiteral("\\.(\\d+)\\.incompleto$"));
    const QDir dir(carpeta);
    for (const QString& archivo : dir.entryList({u'*' + k_sufijo}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = nombre.match(archivo);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid == ::getpid() || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        if (QFile::remove(dir.filePath(archivo)))
            rt::log_info(QStringLiteral("Se quitó el archivo incompleto %1 de una ejecución que terminó sin acabarlo.").arg(dir.filePath(archivo)));
    }
}
