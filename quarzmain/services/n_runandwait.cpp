/*
 * Starts a program and blocks the calling thread until it ends or a time limit passes. The public
 * variants, for a command line or for a file to open, all reduce to run_and_collect, which applies
 * the stored time-out and terminate flag. Those two settings persist between runs, so they must be
 * set before the run they are meant for.
 */
#include "services/n_runandwait.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <memory>


n_runandwait::n_runandwait()
{
    set_class_name(QStringLiteral("n_runandwait"));
    trigger_event(QStringLiteral("constructor"));
}

n_runandwait::~n_runandwait() { trigger_event(QStringLiteral("destructor")); }

void n_runandwait::of_set_timeout(bool terminate, const std::optional<rt::Decimal>& seconds)
{
    ib_terminate = terminate;
    if (!seconds) {
        il_timeout.reset();
        return;
    }
    // Seconds become whole milliseconds, so 1.5 gives 1500. The clamp keeps the narrowing in
    // range: 3000000 seconds would be 3000000000 ms and is held at 2147483647.
    const auto ms = (*seconds * rt::Decimal(1000)).round(0).to_int64();
    il_timeout = ms ? std::optional<std::int32_t>(static_cast<std::int32_t>(std::clamp<std::int64_t>(*ms, INT32_MIN, INT32_MAX)))
                    : std::nullopt;
}

std::int32_t n_runandwait::run_and_collect(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return -1;
    // On the heap: a program left running after a time-out must outlive this call.
    auto process = std::make_unique<QProcess>();
    // The program writes to this process's own output and error channels, so no pipe can fill up
    // and stall it while nobody reads.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
    if (!process->waitForStarted(-1))
        return -1;
    const bool limited = il_timeout && *il_timeout > 0;
    // waitForFinished also answers false when the program has already ended; the state check keeps
    // that from counting as a time-out.
    if (process->waitForFinished(limited ? *il_timeout : -1) || process->state() == QProcess::NotRunning)
        // A program killed by a signal has no exit code of its own.
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    if (ib_terminate) {
        process->kill();
        // Waits for the killed program to be gone before its process object is destroyed on
        // return.
        process->waitForFinished(-1);
        return wait_timeout;
    }
    // Ownership moves from the smart pointer to the application object, and the finished signal
    // deletes the process object earlier if the event loop sees the program end.
    QProcess* running = process.release();
    running->setParent(QCoreApplication::instance());
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return still_active;
}

std::int32_t n_runandwait::of_run(const QString& command, std::int32_t)
{
    // The text is split, not given to a shell: "my tool" a b, with the quotes, runs my tool with
    // the arguments a and b, and pipes or wildcards have no special meaning.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return -1;
    const QString program = parts.takeFirst();
    return run_and_collect(program, parts);
}

std::optional<std::int32_t> n_runandwait::of_run_hidden(const QString& command, int selector)
{
    // Any selector other than hide_selector runs nothing and gives null.
    if (selector != hide_selector)
        return std::nullopt;
    return of_run(command, 0);
}

std::int32_t n_runandwait::show_code(rt::WindowState state)
{
    switch (state) {
    case rt::WindowState::Normal: return 1;
    case rt::WindowState::Maximized: return 3;
    case rt::WindowState::Minimized: return 2;
    }
    return 1;
}

std::int32_t n_runandwait::of_run_windowstate(const QString& command, const std::optional<rt::WindowState>& state)
{
    // A null state runs nothing and gives 0.
    if (!state)
        return 0;
    return of_run(command, show_code(*state));
}

std::int32_t n_runandwait::of_shellrun(const QString& file, const QString&, std::int32_t)
{
    if (file.isEmpty())
        return -1;
    // The wait and the exit code concern xdg-open itself, which may return while the viewer it
    // launched is still open.
    return run_and_collect(QStringLiteral("xdg-open"), {file});
}

std::optional<std::int32_t> n_runandwait::of_shellrun_hidden(const QString& file, const QString& verb, int selector)
{
    if (selector != hide_selector)
        return std::nullopt;
    return of_shellrun(file, verb, 0);
}

std::int32_t n_runandwait::of_shellrun_windowstate(const QString& file, const QString& verb,
                                                   const std::optional<rt::WindowState>& state)
{
    if (!state)
        return 0;
    return of_shellrun(file, verb, show_code(*state));
}
