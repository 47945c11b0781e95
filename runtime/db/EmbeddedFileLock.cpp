#include "db/EmbeddedFileLock.h"

#include "core/Log.h"
#include "db/FirebirdEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace rt {

namespace {

// The record locks, far past the text the file holds: a share with mandatory locks (SMB) still
// lets the text be read while they are held.
constexpr off_t k_guarda = 1 << 20; // held a moment while a process joins or leaves
constexpr off_t k_uso = k_guarda + 1; // shared by every process that has the file open

#ifdef F_OFD_SETLK
constexpr int k_probar = F_OFD_SETLK;
constexpr int k_esperar = F_OFD_SETLKW;
#else
constexpr int k_probar = F_SETLK;
constexpr int k_esperar = F_SETLKW;
#endif

bool bloquear(int fd, short tipo, off_t byte, int modo)
{
    struct flock f = {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = byte;
    f.l_len = 1;
    int rc = 0;
    do
        rc = ::fcntl(fd, modo, &f);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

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

QString leer(int fd)
{
    QByteArray texto(4096, '\0');
    const ssize_t n = ::pread(fd, texto.data(), texto.size(), 0);
    return n > 0 ? QString::fromUtf8(texto.left(n)) : QString();
}

bool escribir(int fd, const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, bytes.constData(), bytes.size(), 0) == bytes.size();
}

// The files this process holds, by path: their descriptors stay open until it ends.
std::mutex g_mutex;
QHash<QString, int>& tomados()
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
    std::lock_guard<std::mutex> lock(g_mutex);
    if (tomados().contains(ruta))
        return {};
    const QByteArray nombre = QFile::encodeName(lock_file(ruta));
    const int fd = ::open(nombre.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0) {
        log_info(QStringLiteral("No se pudo abrir %1 para reservar la base de datos: %2")
                        .arg(QString::fromLocal8Bit(nombre), QString::fromLocal8Bit(std::strerror(errno))));
        return {};
    }
    if (!bloquear(fd, F_WRLCK, k_guarda, k_esperar)) {
        ::close(fd);
        return {}; // a file system without record locks: nothing to go by
    }
    const QString yo = identidad();
    QString otro;
    bool dentro = false;
    if (bloquear(fd, F_WRLCK, k_uso, k_probar)) {
        // Nobody has it open: this process's engine names itself, then shares the file.
        dentro = escribir(fd, yo) && bloquear(fd, F_RDLCK, k_uso, k_probar);
    } else {
        otro = leer(fd);
        dentro = otro == yo && bloquear(fd, F_RDLCK, k_uso, k_probar);
    }
    bloquear(fd, F_UNLCK, k_guarda, k_probar);
    if (dentro) {
        tomados().insert(ruta, fd);
        return {};
    }
    ::close(fd);
    const QStringList partes = otro.split(u'\n');
    const QString equipo = partes.value(1).isEmpty() ? QStringLiteral("otro equipo") : QStringLiteral("el equipo «%1»").arg(partes.value(1));
    log_info(QStringLiteral("%1 está abierta por otro motor: %2").arg(QDir::toNativeSeparators(ruta), QString(otro).replace(u'\n', u' ')));
    return QStringLiteral("La base de datos %1 está abierta sin servidor por el programa de otro usuario o de %2, con un motor de "
                          "Firebird propio. Dos motores en un mismo archivo lo dañan: este programa no la abre mientras el otro la "
                          "tenga abierta, y no se escribió nada en ella.\n\n")
               .arg(QDir::toNativeSeparators(ruta), equipo)
        + server_steps();
}

} // namespace rt
