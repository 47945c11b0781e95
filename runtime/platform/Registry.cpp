/*
 * Keeps registry-style values in an INI file through QSettings, opened afresh by each call.
 * Reading and writing put key paths and value names through the same lower-casing, without which
 * they would not meet. Changes are synced before the status is read, so the answer covers the
 * write to the file.
 */
#include "platform/Registry.h"

#include "platform/Paths.h"

#include <QDir>
#include <QSettings>

namespace rt {

namespace {

// Key paths match without regard to case, as the registry's do.
QString group_of(const QString& key)
{
    // "HKEY_CURRENT_USER\Software\\App\" becomes "hkey_current_user/software/app"; QSettings
    // separates groups with "/".
    QString g = key.toLower();
    g.replace(u'\\', u'/');
    // One pass turns four slashes into two, hence the loop.
    while (g.contains(QStringLiteral("//")))
        g.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (g.endsWith(u'/'))
        g.chop(1);
    return g;
}


} // namespace

QString Registry::file() { return QDir(Paths::config_dir()).filePath(QStringLiteral("registro.ini")); }

std::optional<QString> Registry::get(const QString& key, const QString& value_name)
{
    QSettings s(file(), QSettings::IniFormat);
    s.beginGroup(group_of(key));
    const QString name = value_name.toLower();
    if (!s.contains(name))
        return std::nullopt;
    return s.value(name).toString();
}

bool Registry::set(const QString& key, const QString& value_name, const QString& value)
{
    QSettings s(file(), QSettings::IniFormat);
    s.beginGroup(group_of(key));
    s.setValue(value_name.toLower(), value);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool Registry::remove_key(const QString& key)
{
    QSettings s(file(), QSettings::IniFormat);
    // Removing a group also removes the groups below it.
    s.remove(group_of(key));
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace rt
