/*
 * Puts a handler into Qt's message chain that writes each message to a rotating spdlog file while
 * one is open, then passes it on to the handler that was there before. start opens the file first
 * and installs the handler only once that has worked; stop drops the logger but leaves the handler
 * in place. The logger and the path are shared state behind one mutex, because Qt calls the
 * handler on whichever thread wrote the message.
 */
#include "core/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <memory>

namespace rt {

namespace {

QMutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;
QString g_path;
// The handler that was installed before ours; it gets every message after the file does.
QtMessageHandler g_previous = nullptr;

spdlog::level::level_enum level_of(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return spdlog::level::debug;
    case QtInfoMsg: return spdlog::level::info;
    case QtWarningMsg: return spdlog::level::warn;
    case QtCriticalMsg: return spdlog::level::err;
    case QtFatalMsg: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

// The lock covers the file alone and is released before the message is passed on, so a slow
// previous handler does not hold up other threads' writes to the file.
void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker guard(&g_mutex);
        if (g_logger) {
            // log_error's own mark becomes the line's kind.
            static const QString marca = QStringLiteral("error: ");
            // log_error writes through qWarning, so only the mark tells its lines from plain
            // warnings: "error: [ana] x" is logged at level err as "[ana] x".
            const bool error = type == QtWarningMsg && message.startsWith(marca);
            // The text goes in as an argument of "{}", so braces inside a message are not read as
            // a format.
            g_logger->log(error ? spdlog::level::err : level_of(type), "{}",
                          (error ? message.mid(marca.size()) : message).toStdString());
            // A message may be the last thing before a crash: it is on disk at once.
            g_logger->flush();
        }
    }
    if (g_previous)
        g_previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

bool LogFile::start(const QString& path, std::size_t max_size, std::size_t old_files)
{
    std::shared_ptr<spdlog::logger> logger;
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(QFile::encodeName(path).toStdString(), max_size,
                                                                           old_files);
        logger = std::make_shared<spdlog::logger>("quarzelo", std::move(sink));
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%P] %l: %v");
        // spdlog starts at info, which would drop the debug messages.
        logger->set_level(spdlog::level::trace);
    } catch (const spdlog::spdlog_ex& e) {
        // Written before the mutex is taken: if the handler is already installed, this warning
        // passes through it, and it locks the same mutex.
        qWarning().noquote() << QStringLiteral("error: No se puede escribir el registro «%1»: %2")
                                    .arg(path, QString::fromLocal8Bit(e.what()));
        return false;
    }
    QMutexLocker guard(&g_mutex);
    g_logger = std::move(logger);
    g_path = path;
    const QtMessageHandler anterior = qInstallMessageHandler(handler);
    // On a second start the installed handler is already ours; keeping it as the previous one
    // would make it call itself without end.
    if (anterior != handler)
        g_previous = anterior;
    return true;
}

// The handler finds no logger from here on and only passes messages along, so start can be called
// again later.
void LogFile::stop()
{
    QMutexLocker guard(&g_mutex);
    g_logger.reset();
    g_path.clear();
}

QString LogFile::path()
{
    QMutexLocker guard(&g_mutex);
    return g_path;
}

} // namespace rt
