#include "platform/TerminationSignals.h"

#include "db/Transaction.h"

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

void TerminationSignals::end_now(int sig)
{
    // Not by quitting the event loop: a response window or message box runs a loop of its own
    // (the login before the main loop has even started), and the frame would ask whether to
    // leave. Nothing half done is committed: the database keeps what was committed before.
    Transaction::abandon_all();
    std::fflush(nullptr);
    ::_exit(128 + sig);
}

} // namespace rt
