/*
 * Keeps a half-written file apart from its final name and clears what dead runs leave behind. The
 * constructor notes the folder in a list on disk and builds the temporary name; of_colocar renames
 * the finished file, and the destructor removes it if neither of_colocar nor of_soltar claimed it.
 * Cleaning reads the machine and process id back out of the name, so the name built in the
 * constructor, the pattern in k_nombre and the characters of_equipo allows must change together.
 */
#include "backup/n_archivo_en_curso.h"

#include "core/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString k_sufijo = QStringLiteral(".incompleto");
const QRegularExpression& k_nombre()
{
    // For "x.fbk.pc-1.4321.incompleto" the captures are "pc-1" and "4321". The anchor at the end
    // lets the final name hold dots of its own.
    static const QRegularExpression nombre(QStringLiteral("\\.([A-Za-z0-9-]+)\\.(\\d+)\\.incompleto$"));
    return nombre;
}

// The process id of the run of this machine that named a temporary file; none for a name of
// another machine or of another form.
std::optional<pid_t> de_este_equipo(const QString& archivo)
{
    const QRegularExpressionMatch m = k_nombre().match(archivo);
    if (!m.hasMatch() || m.captured(1) != n_archivo_en_curso::of_equipo())
        return std::nullopt;
    return pid_t(m.captured(2).toLongLong());
}

// Signal 0 tests for the process without disturbing it. Only ESRCH proves it gone: a refusal such
// as EPERM means it exists under another user. The pid > 0 test matters because kill takes zero
// and negative numbers as process groups. A reused process id counts as alive, so that leftover
// stays for a later cleaning.
bool vive(pid_t pid) { return pid == ::getpid() || (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH)); }

// A run of this machine that still writes the file.
bool en_curso_aqui(const QString& archivo)
{
    const auto pid = de_este_equipo(archivo);
    return pid && vive(*pid);
}

QStringList leer_lista(const QString& lista)
{
    QFile f(lista);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList carpetas;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (!linea.trimmed().isEmpty())
            carpetas << QString::fromUtf8(linea);
    return carpetas;
}

void grabar_lista(const QString& lista, const QStringList& carpetas)
{
    // QSaveFile replaces the old list only at commit, so a failed write leaves the previous one
    // whole.
    QSaveFile f(lista);
    if (!f.open(QIODevice::WriteOnly) || f.write((carpetas.join(u'\n') + u'\n').toUtf8()) < 0 || !f.commit())
        rt::log_error(QStringLiteral("No se pudo guardar la lista de carpetas de trabajo %1").arg(lista));
}

// Two programs of the station may write the list at once.
std::unique_ptr<QLockFile> bloquear(const QString& lista)
{
    auto candado = std::make_unique<QLockFile>(lista + QStringLiteral(".lock"));
    // Waits up to two seconds. The caller holds the lock for as long as it keeps the returned
    // pointer; null means no lock, and the list must then be left alone.
    if (!candado->tryLock(2000))
        return nullptr;
    return candado;
}

// The folder of a temporary file joins the station's list before the tool writes it: a kill
// at any moment after leaves it known to the next start.
void anotar(const QString& carpeta)
{
    const QString lista = n_archivo_en_curso::of_lista_de_carpetas();
    // The folder must exist before bloquear, which creates its lock file there.
    QDir().mkpath(QFileInfo(lista).absolutePath());
    const auto candado = bloquear(lista);
    if (!candado)
        return;
    // Read under the lock, so that a folder another program has just added is not lost when the
    // list is written back.
    QStringList carpetas = leer_lista(lista);
    if (carpetas.contains(carpeta))
        return;
    carpetas << carpeta;
    grabar_lista(lista, carpetas);
}

} // namespace

// The parameter is moved into final_, so temporal_ is built from the member, which must stay
// declared first.
n_archivo_en_curso::n_archivo_en_curso(QString final)
    : final_(std::move(final)), temporal_(final_ + u'.' + of_equipo() + u'.' + QString::number(::getpid()) + k_sufijo)
{
    // The absolute folder is noted, so a later start from another working directory still finds
    // it.
    anotar(QFileInfo(temporal_).absolutePath());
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
    // The check for an existing name and the rename are one step in the kernel; a separate
    // exists() test would leave a gap in which another file could appear.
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
    // Saved at once, because the logging and string calls below may change errno. After a failure
    // soltado_ stays false, so the destructor discards the temporary file.
    const int causa = errno;
    rt::log_error(QStringLiteral("No se pudo renombrar %1 a %2: %3").arg(temporal_, final_, QString::fromLocal8Bit(std::strerror(causa))));
    if (error)
        *error = causa == EEXIST ? QStringLiteral("Mientras tanto apareció otro archivo [%1]; el nuevo no lo reemplazó y se descartó.").arg(final_)
                                 : QStringLiteral("No pude darle al archivo su nombre [%1]; se descartó.").arg(final_);
    return false;
}

void n_archivo_en_curso::of_limpiar(const QString& carpeta)
{
    const QDir dir(carpeta);
    // Hidden is needed because a final name that starts with a dot gives a hidden temporary one.
    // The wildcard only preselects; de_este_equipo decides.
    for (const QString& archivo : dir.entryList({u'*' + k_sufijo}, QDir::Files | QDir::Hidden)) {
        const auto pid = de_este_equipo(archivo);
        if (!pid || vive(*pid))
            continue;
        if (QFile::remove(dir.filePath(archivo)))
            rt::log_info(QStringLiteral("Se quitó el archivo incompleto %1 de una ejecución que terminó sin acabarlo.").arg(dir.filePath(archivo)));
    }
}

void n_archivo_en_curso::of_limpiar_la_estacion()
{
    const QString lista = of_lista_de_carpetas();
    if (!QFileInfo::exists(lista))
        return;
    // Held until the list is rewritten, so a folder that anotar would add meanwhile cannot be
    // overwritten.
    const auto candado = bloquear(lista);
    if (!candado)
        return;
    QStringList quedan;
    for (const QString& carpeta : leer_lista(lista)) {
        of_limpiar(carpeta);
        // Listed again after the cleaning: what keeps a folder on the list is a file of a live run
        // of this machine, not one of another machine.
        const QStringList en_curso = QDir(carpeta).entryList({u'*' + k_sufijo}, QDir::Files | QDir::Hidden);
        if (std::any_of(en_curso.begin(), en_curso.end(), en_curso_aqui))
            quedan << carpeta;
    }
    if (quedan.isEmpty())
        QFile::remove(lista);
    else
        grabar_lista(lista, quedan);
}

QString n_archivo_en_curso::of_equipo()
{
    static const QString equipo = [] {
        QString nombre = QSysInfo::machineHostName();
        // Dots must go, as they separate the parts of the temporary name: "srv.local" becomes
        // "srv-local", while unchanged it would be read back as just "local" and never match.
        // Accented letters go too, because the pattern takes ASCII only.
        for (QChar& c : nombre)
            if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-')))
                c = u'-';
        return nombre.isEmpty() ? QStringLiteral("equipo") : nombre;
    }();
    return equipo;
}

QString n_archivo_en_curso::of_lista_de_carpetas()
{
    return QDir(rt::Paths::config_dir()).filePath(QStringLiteral("carpetas_en_curso.txt"));
}
