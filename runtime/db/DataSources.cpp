/*
 * Keeps named database connections as sections of an INI file and picks the data source's name out
 * of a connect string. Each operation asks for the current path again, so an override takes effect
 * from the next call. Changing a password first looks the entry up, while a full write also
 * creates the folder and file. Both writers narrow the file to its owner before storing anything,
 * and again afterwards.
 */
#include "db/DataSources.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace rt {

namespace {
QString& file_path()
{
    static QString path;
    return path;
}
} // namespace

QString DataSources::file()
{
    // An empty path means no override, so setting one returns to odbc.ini in the configuration
    // folder.
    if (!file_path().isEmpty())
        return file_path();
    return QDir(Paths::config_dir()).filePath(QStringLiteral("odbc.ini"));
}

void DataSources::set_file(const QString& path) { file_path() = path; }

std::optional<DataSources::Entry> DataSources::find(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    IniFile ini(file());
    bool known = false;
    for (const QString& s : ini.sections())
        known = known || s.compare(name, Qt::CaseInsensitive) == 0;
    // Without this check an unknown name would still come back as an Entry, filled by the reads
    // below.
    if (!known)
        return std::nullopt;
    Entry e;
    e.name = name;
    e.database = ini.profile_string(name, QStringLiteral("Database"));
    e.user = ini.profile_string(name, QStringLiteral("User"), QStringLiteral("SYSDBA"));
    e.role = ini.profile_string(name, QStringLiteral("Role"));
    e.password = ini.profile_string(name, QStringLiteral("Password"));
    return e;
}

bool DataSources::write(const Entry& entry)
{
    // Opening a file for writing does not create its folder; if this fails, the open below fails
    // and answers false.
    QDir().mkpath(QFileInfo(file()).absolutePath());
    // The file may hold passwords: the owner's alone, from its first byte (a rewrite keeps the
    // mode of the file it replaces) and after every write.
    const QFileDevice::Permissions privado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(file())) {
        QFile nuevo(file());
        if (!nuevo.open(QIODevice::WriteOnly) || !nuevo.setPermissions(privado))
            return false;
    }
    if (!QFile::setPermissions(file(), privado))
        return false;
    IniFile ini(file());
    bool ok = ini.set_profile_string(entry.name, QStringLiteral("Database"), entry.database);
    ok = ok && ini.set_profile_string(entry.name, QStringLiteral("User"), entry.user);
    // An empty role or password is skipped, not cleared: a line already in the section stays.
    if (!entry.role.isEmpty())
        ok = ok && ini.set_profile_string(entry.name, QStringLiteral("Role"), entry.role);
    if (!entry.password.isEmpty())
        ok = ok && ini.set_profile_string(entry.name, QStringLiteral("Password"), entry.password);
    return ok && QFile::setPermissions(file(), privado);
}

QStringList DataSources::names() { return IniFile(file()).sections(); }

bool DataSources::set_password(const QString& name, const QString& password)
{
    const std::optional<Entry> entry = find(name);
    if (!entry)
        return false;
    const QFileDevice::Permissions privado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFile::setPermissions(file(), privado))
        return false;
    return IniFile(file()).set_profile_string(entry->name, QStringLiteral("Password"), password) &&
           QFile::setPermissions(file(), privado);
}

// "/datos/a.fdb" and an empty database count as embedded; "srv/3050:/datos/a.fdb" does not.
bool DataSources::is_embedded(const Entry& entry)
{
    const QString base = entry.database.trimmed();
    return base.isEmpty() || base.startsWith(u'/');
}

QString DataSources::dsn_of(const QString& dbparm)
{
    // The value ends at a semicolon or quote: "ConnectString='DSN=ventas;UID=x'" gives "ventas".
    static const QRegularExpression re(QStringLiteral("DSN\\s*=\\s*([^;'\"]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(dbparm);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace rt
