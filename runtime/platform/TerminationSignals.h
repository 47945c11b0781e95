#pragma once

namespace rt {

// Ends the event loop on SIGTERM, SIGINT or SIGHUP (logout, kill), so the application's close
// event still disconnects from the database. Install before the first database call: the
// database client chains to handlers it finds installed, and would otherwise swallow SIGTERM.
class TerminationSignals {
public:
    static void install();
};

} // namespace rt
