#pragma once

#include <QString>

namespace rt {

// One embedded engine per database file. The embedded engine shares a file safely with the
// processes of its own lock folder (the program's tools, a second copy of the program of the
// same user); an engine with another lock folder (another user's data folder, another PC on a
// shared folder) opens the same file with a lock table of its own, and the two overwrite each
// other's pages. Before its first embedded attachment to a file a process takes record locks
// on the database file itself and keeps them until the process ends; a process of another lock
// folder or machine is refused while one holds them; a server's database is never locked here
// (the server is the one engine).
//
// The locks belong to the file, not to a name: every path to it (a symlink, a hard link,
// another spelling) meets them, and whoever may read the file may take them, whatever the mode
// bits of anything beside it. They are open-file-description record locks (fcntl): the system
// lets them go when the process ends in any way. On a network share they reach the other PCs
// only when the share passes record locks on (NFS with its lock service, SMB without `nobrl`).
// When they cannot be taken or looked at, the file is refused rather than opened unchecked.
class EmbeddedFileLock {
public:
    // Empty when this process may open `database` with its embedded engine (nobody holds it,
    // or only processes of the same lock folder and machine), and the lock is then held until
    // the process ends; else the refusal for the user: who holds it, or why it could not be
    // checked, with what to do.
    static QString acquire(const QString& database);
    // While a missing `database` is made under another name beside it and then renamed to it:
    // one process at a time, whatever its lock folder. Empty when this process may make it
    // (the lock is held until end_creation); else why not. The maker takes acquire() on the
    // temporary file as soon as it exists: the lock goes with the file through the rename.
    static QString begin_creation(const QString& database);
    static void end_creation(const QString& database);
    // The file beside `database` that names the machine holding it, for the refusal, and that
    // the making of a new `database` locks.
    static QString lock_file(const QString& database);
    // The steps to put a database on a server, for the notices that send an office there.
    static QString server_steps();
};

} // namespace rt
