#include "core/Log.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace rt {

namespace {

QMutex g_mutex;
QString g_user;

// "[admin] text": whose session wrote the line.
QString with_user(const QString& text)
{
    QMutexLocker guard(&g_mutex);
    return g_user.isEmpty() ? text : QStringLiteral("[%1] %2").arg(g_user, text);
}

} // namespace

void log_error(const QString& text) { qWarning().noquote() << "error:" << with_user(text); }

void log_info(const QString& text) { qInfo().noquote() << with_user(text); }

void log_set_user(const QString& user)
{
    QMutexLocker guard(&g_mutex);
    g_user = user.trimmed();
}

} // namespace rt
