#include "db/EmbeddedFileLock.h"

#include "core/Log.h"
#include "db/FirebirdEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#ifndef F_OFD_SETLK
#error "The engine's lock needs open-file-description record locks (Linux 3.15)"
#endif

namespace rt {

namespace {

static_assert(sizeof(off_t) == 8);

// The bytes locked lie far past any page the file will ever have: the engine's own lock on the
// file is flock(), which record locks never meet, and a share with mandatory byte-range locks
// (SMB) leaves the pages' reads and writes alone.
constexpr off_t k_base = off_t(1) << 62;
// An engine's identity is a 64-bit digest; for each bit it holds one of two bytes (a shared
// lock, so every process of that identity holds the same ones). Two identities differ in some
// bit, so each finds a byte of the other's held.
constexpr int k_bits = 64;

off_t byte_de(int bit, bool uno) { return k_base + 2 * bit + (uno ? 1 : 0); }

int fcntl_sin_eintr(int fd, int orden, struct flock* f)
{
    int rc = 0;
    do
        rc = ::fcntl(fd, orden, f);
    while (rc != 0 && errno == EINTR);
    return rc;
}

struct flock rango(short tipo, off_t desde, off_t largo)
{
    struct flock f = {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = desde;
    f.l_len = largo;
    return f;
}

QString error_del_sistema(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

// Who this process's engine is: its machine and its lock folder.
QString identidad()
{
    QString carpeta = FirebirdEnvironment::lock_dir();
    if (carpeta.isEmpty())
        carpeta = qEnvironmentVariable("FIREBIRD_LOCK", QStringLiteral("/tmp/firebird"));
    const QString canonica = QFileInfo(carpeta).canonicalFilePath();
    return QStringLiteral("%1\n%2\n%3\n")
        .arg(QString::fromLatin1(QSysInfo::machineUniqueId()), QSysInfo::machineHostName(), canonica.isEmpty() ? carpeta : canonica);
}

quint64 huella(const QString& texto)
{
    const QByteArray h = QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256);
    quint64 v = 0;
    std::memcpy(&v, h.constData(), sizeof v);
    return v;
}

QString en_hexadecimal(quint64 v) { return QStringLiteral("%1").arg(v, 16, 16, QLatin1Char('0')); }

// The file's path with its links resolved, for the names beside it; a missing file's through
// its folder.
QString ruta_canonica(const QString& ruta)
{
    const QFileInfo info(ruta);
    if (const QString c = info.canonicalFilePath(); !c.isEmpty())
        return c;
    const QString carpeta = QFileInfo(info.absolutePath()).canonicalFilePath();
    return carpeta.isEmpty() ? info.absoluteFilePath() : carpeta + u'/' + info.fileName();
}

struct Revision {
    bool dentro = false;
    quint64 otros = 0; // the bits where the holders' identities differ from ours
    QString error;     // why it could not be checked
};

// Takes this identity's bytes, then looks at the others': taken first and looked at after, two
// identities starting at once cannot both miss each other (at worst both are refused).
Revision entrar(int fd, quint64 mia)
{
    Revision r;
    for (int i = 0; i < k_bits; ++i) {
        struct flock f = rango(F_RDLCK, byte_de(i, (mia >> i) & 1), 1);
        if (fcntl_sin_eintr(fd, F_OFD_SETLK, &f) != 0) {
            r.error = error_del_sistema(errno);
            break;
        }
    }
    for (int i = 0; i < k_bits && r.error.isEmpty(); ++i) {
        const off_t suyo = byte_de(i, !((mia >> i) & 1));
        struct flock f = rango(F_WRLCK, suyo, 1);
        if (fcntl_sin_eintr(fd, F_OFD_GETLK, &f) != 0)
            r.error = error_del_sistema(errno);
        else if (f.l_type != F_UNLCK && (f.l_start < k_base || f.l_len <= 0 || f.l_start + f.l_len > k_base + 2 * k_bits))
            // A lock over the whole file (a share that turns the engine's flock() into one)
            // hides the bytes behind it.
            r.error = QStringLiteral("otro bloqueo cubre todo el archivo");
        else if (f.l_type != F_UNLCK)
            r.otros |= quint64(1) << i;
    }
    r.dentro = r.error.isEmpty() && r.otros == 0;
    if (!r.dentro) {
        struct flock f = rango(F_UNLCK, k_base, 2 * k_bits);
        fcntl_sin_eintr(fd, F_OFD_SETLK, &f);
    }
    return r;
}

// The note beside the file that names this engine, for the refusal another one gets. Only a
// name: what lets an engine in is the locks, so a note that cannot be written changes nothing.
void escribir_nota(const QString& ruta, const struct stat& base, const QString& yo)
{
    const int fd = ::open(QFile::encodeName(EmbeddedFileLock::lock_file(ruta)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return;
    // Whoever may write the database may write the note.
    struct stat propia = {};
    if (::fstat(fd, &propia) == 0 && propia.st_uid == ::geteuid())
        (void)::fchmod(fd, base.st_mode & 0666);
    const QByteArray bytes = (en_hexadecimal(huella(yo)) + u'\n' + yo).toUtf8();
    if (::ftruncate(fd, 0) == 0)
        (void)::pwrite(fd, bytes.constData(), bytes.size(), 0);
    ::close(fd);
}

// The machine the note names, when the note is that of the engine holding the file.
QString equipo_de_la_nota(const QString& ruta, quint64 suya)
{
    QFile nota(EmbeddedFileLock::lock_file(ruta));
    if (!nota.open(QIODevice::ReadOnly))
        return {};
    const QStringList lineas = QString::fromUtf8(nota.read(4096)).split(u'\n');
    return lineas.value(0) == en_hexadecimal(suya) ? lineas.value(2) : QString();
}

QString sin_comprobar(const QString& ruta, const QString& motivo, const QString& que_hacer)
{
    log_error(QStringLiteral("No se abre %1 sin servidor: no se pudo comprobar que otro motor no la tenga abierta (%2)")
                  .arg(QDir::toNativeSeparators(ruta), motivo));
    return QStringLiteral("No se pudo comprobar que ningún otro programa tenga abierta sin servidor la base de datos %1 (%2). Dos "
                          "motores de Firebird en un mismo archivo lo dañan: este programa no la abre sin esa comprobación, y no "
                          "se escribió nada en ella.\n\n%3\n\n")
               .arg(QDir::toNativeSeparators(ruta), motivo, que_hacer)
        + EmbeddedFileLock::server_steps();
}

QString sin_permiso(const QString& ruta, int numero)
{
    return sin_comprobar(ruta, error_del_sistema(numero),
                         QStringLiteral("Todos los usuarios que la abren en este equipo deben poder leer y escribir el archivo: "
                                        "déles un grupo común con permiso de lectura y escritura (chgrp y chmod g+rw, también en "
                                        "su carpeta), o ponga la base de datos en un servidor."));
}

QString sin_bloqueos(const QString& ruta, const QString& motivo)
{
    return sin_comprobar(ruta, motivo,
                         QStringLiteral("La carpeta donde está no permite los bloqueos de archivos que lo comprueban. Lleve la base "
                                        "de datos a un disco de este equipo, monte la carpeta compartida con bloqueos (NFS con su "
                                        "servicio de bloqueos, SMB sin nobrl), o póngala en un servidor."));
}

// The files this process holds, by device and inode (every name of a file meets there):
// their descriptors stay open until it ends. The files being made, by name.
std::mutex g_mutex;
QHash<QPair<quint64, quint64>, int>& tomados()
{
    static QHash<QPair<quint64, quint64>, int> h;
    return h;
}
QHash<QString, int>& en_creacion()
{
    static QHash<QString, int> h;
    return h;
}

} // namespace

QString EmbeddedFileLock::lock_file(const QString& database) { return database + QStringLiteral(".motor"); }

QString EmbeddedFileLock::server_steps()
{
    return QStringLiteral(
        "Para trabajar con varias estaciones ponga la base de datos en un servidor de Firebird 3:\n"
        "1. Instale Firebird 3 en el equipo que hará de servidor (paquete firebird3.0-server), cierre el programa en todas "
        "las estaciones y lleve allí la base de datos (Archivo ▸ Backup externo y restáurela en el servidor).\n"
        "2. En cada estación agregue en ~/.config/quarzelo/odbc.ini una fuente de datos con Database=servidor/3050:/ruta/"
        "quarzelo.fdb y User=SYSDBA, y en perfiles.ini un perfil que la nombre; escriba su contraseña con Ayuda ▸ Opciones "
        "especiales para el departamento de soporte ▸ Generar contraseña para perfil de conexiones.\n"
        "3. Abra el programa en cada estación con ese perfil.");
}

QString EmbeddedFileLock::acquire(const QString& database)
{
    const QString ruta = QFileInfo(database).absoluteFilePath();
    const QByteArray nombre = QFile::encodeName(ruta);
    std::lock_guard<std::mutex> lock(g_mutex);
    // Read access is enough for the locks; the engine itself asks for more.
    int fd = ::open(nombre.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY))
        fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int numero = errno;
        // A folder is no database: the engine says so.
        if (numero == EISDIR)
            return {};
        if (numero == ENOENT)
            return QStringLiteral("No existe el archivo %1.").arg(QDir::toNativeSeparators(ruta));
        return sin_permiso(ruta, numero);
    }
    struct stat base = {};
    if (::fstat(fd, &base) != 0) {
        const int numero = errno;
        ::close(fd);
        return sin_permiso(ruta, numero);
    }
    if (!S_ISREG(base.st_mode)) {
        ::close(fd);
        return {};
    }
    const QString canonica = ruta_canonica(ruta);
    const QString yo = identidad();
    const QPair<quint64, quint64> clave(base.st_dev, base.st_ino);
    if (tomados().contains(clave)) {
        ::close(fd);
        escribir_nota(canonica, base, yo);
        return {};
    }
    const quint64 mia = huella(yo);
    const Revision r = entrar(fd, mia);
    if (r.dentro) {
        tomados().insert(clave, fd);
        escribir_nota(canonica, base, yo);
        return {};
    }
    ::close(fd);
    if (!r.error.isEmpty())
        return sin_bloqueos(ruta, r.error);
    // One other identity holding it differs from ours in exactly the bits seen held.
    const QString maquina = equipo_de_la_nota(canonica, mia ^ r.otros);
    const QString equipo = maquina.isEmpty() ? QStringLiteral("de otro equipo") : QStringLiteral("del equipo «%1»").arg(maquina);
    log_error(QStringLiteral("No se abre %1 sin servidor: la tiene abierta otro motor (%2)")
                  .arg(QDir::toNativeSeparators(ruta), maquina.isEmpty() ? QStringLiteral("otra carpeta de bloqueos") : maquina));
    return QStringLiteral("La base de datos %1 está abierta sin servidor por el programa de otro usuario o %2, con un motor de "
                          "Firebird propio. Dos motores en un mismo archivo lo dañan: este programa no la abre mientras el otro la "
                          "tenga abierta, y no se escribió nada en ella.\n\n")
               .arg(QDir::toNativeSeparators(ruta), equipo)
        + server_steps();
}

QString EmbeddedFileLock::begin_creation(const QString& database)
{
    const QString ruta = ruta_canonica(database);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (en_creacion().contains(ruta))
        return {};
    const QString lado = lock_file(ruta);
    const int fd = ::open(QFile::encodeName(lado).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return sin_permiso(lado, errno);
    struct flock f = rango(F_WRLCK, k_base, 1);
    if (fcntl_sin_eintr(fd, F_OFD_SETLK, &f) != 0) {
        const int numero = errno;
        ::close(fd);
        if (numero == EAGAIN || numero == EACCES) {
            log_info(QStringLiteral("%1 la está creando otro programa").arg(QDir::toNativeSeparators(ruta)));
            return QStringLiteral("Otro programa está creando en este momento la base de datos %1. Espere a que termine y vuelva "
                                  "a abrir el programa.")
                .arg(QDir::toNativeSeparators(ruta));
        }
        return sin_bloqueos(ruta, error_del_sistema(numero));
    }
    en_creacion().insert(ruta, fd);
    return {};
}

void EmbeddedFileLock::end_creation(const QString& database)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const QString ruta = ruta_canonica(database);
    const int fd = en_creacion().value(ruta, -1);
    en_creacion().remove(ruta);
    if (fd >= 0)
        ::close(fd);
}

} // namespace rt
