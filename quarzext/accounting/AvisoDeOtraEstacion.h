#pragma once

#include <QString>

namespace rt {
class Transaction;
}

namespace qz {

// The embedded engine serves one station: a second copy of the program on the same database
// file makes both wait on each other's every save (a few documents a second in all, whatever
// the number of stations). When another process has the file open as a window of the books
// opens, the user is told once, with the steps to put the database on a server.
class AvisoDeOtraEstacion {
public:
    // The notice for `tr`'s database when it is opened by the embedded engine and another
    // process has it open too; empty otherwise (a server, one station, or the monitoring
    // tables could not be read). gbak started by hand meanwhile counts as a station.
    static QString revisar(rt::Transaction& tr);
    // Tells the user the notice the first time it applies in this process.
    static void avisar_una_vez(rt::Transaction& tr);
    static QString mensaje();
};

} // namespace qz
