#include "core/Log.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace rt {

namespace {

QMutex g_mutex;
QString g_user;

// One line of the file per call: a text of several lines is joined by " / ", so that every line
// of the log begins with its time and user.
QString one_line(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    static const QRegularExpression breaks(QStringLiteral("[ \\t]*[\\r\\n]\\s*"));
    return text.split(breaks, Qt::SkipEmptyParts).join(QStringLiteral(" / "));
}

// "[admin] text": whose session wrote the line.
QString with_user(const QString& text)
{
    const QString line = one_line(text);
    QMutexLocker guard(&g_mutex);
    return g_user.isEmpty() ? line : QStringLiteral("[%1] %2").arg(g_user, line);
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
