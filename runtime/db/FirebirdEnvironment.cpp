#include "db/FirebirdEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <ctime>

namespace rt {

namespace {

QString g_root;
QString g_lock;

QString system_root_candidate()
{
#ifdef QZ_FIREBIRD_SYSTEM_ROOT
    if (QFileInfo::exists(QStringLiteral(QZ_FIREBIRD_SYSTEM_ROOT "/plugins/libEngine12.so")))
        return QStringLiteral(QZ_FIREBIRD_SYSTEM_ROOT);
#endif
    const QDir lib(QStringLiteral("/usr/lib"));
    for (const QString& arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = lib.filePath(arch + QStringLiteral("/firebird/3.0"));
        if (QFileInfo::exists(candidate + QStringLiteral("/plugins/libEngine12.so")))
            return candidate;
    }
    return {};
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A real copy: a symlinked charset module loads, but charsets such as WIN1252 then report
// "not installed". Copied again when the package's file changes.
bool refresh_copy(const QString& from, const QString& to)
{
    const QFileInfo src(from);
    const QFileInfo dst(to);
    if (dst.exists() && dst.size() == src.size() && dst.lastModified() >= src.lastModified())
        return true;
    QFile::remove(to);
    return QFile::copy(from, to);
}

bool ensure_link(const QString& target, const QString& link)
{
    const QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == target)
        return true;
    QFile::remove(link);
    return QFile::link(target, link);
}

} // namespace

QString FirebirdEnvironment::system_root()
{
    static const QString root = system_root_candidate();
    return root;
}

bool FirebirdEnvironment::prepare(const QString& data_dir, QString* error)
{
    // The local zone is read once: without TZ, the C library looks at /etc/localtime again on
    // every conversion, and the engine and our date columns convert one per row.
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
    const QString sys = system_root();
    if (sys.isEmpty())
        return fail(error, QStringLiteral("No se encontró el motor de Firebird (paquete firebird3.0-server-core)."));
    const QString root = QDir(data_dir).filePath(QStringLiteral("firebird"));
    const QString lock = QDir(data_dir).filePath(QStringLiteral("firebird-lock"));
    QDir().mkpath(root + QStringLiteral("/intl"));
    QDir().mkpath(lock);
    QFile::setPermissions(lock, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(root).isDir() || !QFileInfo(lock).isDir())
        return fail(error, QStringLiteral("No se pudo crear la carpeta de configuración de Firebird en %1.").arg(data_dir));

    QSaveFile conf(root + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(error, QStringLiteral("No se pudo escribir %1.").arg(conf.fileName()));
    // SuperClassic gives each attachment 256 pages of cache unless told: 4 MB, which a report
    // over a large year reads through many times over (a fifth of its time). 2048 pages are what
    // one Firebird server process keeps for a database.
    conf.write("# Written by the program: the embedded engine shares database files with gbak.\n"
               "ServerMode = SuperClassic\n"
               "DefaultDbCachePages = 2048\n"
               "Providers = Remote, Engine12\n");
    if (!conf.commit())
        return fail(error, QStringLiteral("No se pudo escribir %1.").arg(conf.fileName()));

    bool ok = refresh_copy(sys + QStringLiteral("/intl/libfbintl.so"), root + QStringLiteral("/intl/libfbintl.so"));
    ok = ok && ensure_link(QFileInfo(sys + QStringLiteral("/intl/fbintl.conf")).canonicalFilePath(),
                           root + QStringLiteral("/intl/fbintl.conf"));
    for (const char* name : {"plugins", "lib", "UDF", "firebird.msg", "plugins.conf"})
        ok = ok && ensure_link(sys + u'/' + QLatin1String(name), root + u'/' + QLatin1String(name));
    if (!ok)
        return fail(error, QStringLiteral("No se pudo preparar la configuración de Firebird en %1.").arg(root));

    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    g_root = root;
    g_lock = lock;
    return true;
}

bool FirebirdEnvironment::is_prepared() { return !g_root.isEmpty(); }
QString FirebirdEnvironment::root() { return g_root; }
QString FirebirdEnvironment::lock_dir() { return g_lock; }

QProcessEnvironment FirebirdEnvironment::tool_environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (is_prepared()) {
        env.insert(QStringLiteral("FIREBIRD"), g_root);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), g_lock);
    }
    return env;
}

} // namespace rt
