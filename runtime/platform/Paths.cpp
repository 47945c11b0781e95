/*
 * Works out the user's data and configuration folders and remembers them for the whole process.
 * The first request settles a folder from its environment variable, or else from the standard
 * location; a folder set beforehand takes precedence over both.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace rt {

namespace {
QString g_data;
QString g_config;

QString resolve(QString& cached, const char* variable, QStandardPaths::StandardLocation location)
{
    if (cached.isEmpty()) {
        cached = qEnvironmentVariable(variable);
        if (cached.isEmpty())
            cached = QDir(QStandardPaths::writableLocation(location)).filePath(QStringLiteral("quarzelo"));
    }
    // Runs on every call, so a folder given by a setter, or deleted meanwhile, is created too.
    QDir().mkpath(cached);
    return cached;
}
} // namespace

QString Paths::data_dir() { return resolve(g_data, "QUARZELO_DATA", QStandardPaths::GenericDataLocation); }
QString Paths::config_dir() { return resolve(g_config, "QUARZELO_CONFIG", QStandardPaths::GenericConfigLocation); }
void Paths::set_data_dir(const QString& dir) { g_data = dir; }
void Paths::set_config_dir(const QString& dir) { g_config = dir; }

} // namespace rt
