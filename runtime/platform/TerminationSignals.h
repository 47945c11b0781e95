#pragma once

#include <QString>

namespace rt {

// Ends the program on SIGTERM, SIGINT or SIGHUP (logout, kill) in whatever state it is, a
// response window or message box open included: the work in progress of every transaction is
// rolled back, the connections close and the process exits with 128 + the signal. Install
// before the first database call: the database client chains to handlers it finds installed,
// and would otherwise swallow SIGTERM.
class TerminationSignals {
public:
    static void install();
    // What a signal does, from the event loop (never from the handler itself). The log says
    // which windows had unsaved changes that the rollback throws away.
    [[noreturn]] static void end_now(int sig);
    // The log's line about the open windows with unsaved changes.
    static QString unsaved_report();
};

} // namespace rt
