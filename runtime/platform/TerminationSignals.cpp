#include "platform/TerminationSignals.h"

#include "core/Application.h"
#include "core/Log.h"
#include "db/Transaction.h"
#include "win/Window.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace rt {

namespace {

int g_pipe[2] = {-1, -1};

void on_signal(int sig)
{
    const char c = static_cast<char>(sig);
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &c, 1);
}

} // namespace

void TerminationSignals::install()
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char sig = 0;
        char buf[16];
        for (ssize_t n; (n = ::read(g_pipe[0], buf, sizeof buf)) > 0;)
            sig = buf[n - 1];
        end_now(sig);
    });
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

QString TerminationSignals::unsaved_report()
{
    QStringList windows;
    for (const Window* w : Application::instance().open_windows())
        if (w->has_unsaved_changes())
            windows.append(QStringLiteral("«%1» (%2)").arg(w->title(), w->class_name()));
    if (windows.isEmpty())
        return QStringLiteral("Ninguna ventana tenía cambios sin guardar.");
    return QStringLiteral("Ventanas con cambios sin guardar, que se descartan: ") + windows.join(QStringLiteral(", ")) + u'.';
}

void TerminationSignals::end_now(int sig)
{
    log_info(QStringLiteral("El programa termina por la señal %1; se deshace lo que no se había confirmado. ").arg(sig) + unsaved_report());
    // Not by quitting the event loop: a response window or message box runs a loop of its own
    // (the login before the main loop has even started), and the frame would ask whether to
    // leave. Nothing half done is committed: the database keeps what was committed before.
    Transaction::abandon_all();
    std::fflush(nullptr);
    ::_exit(128 + sig);
}

} // namespace rt
