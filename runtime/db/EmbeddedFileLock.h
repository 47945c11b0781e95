#pragma once

#include <QString>

namespace rt {

// One embedded engine per database file. The embedded engine shares a file safely with the
// processes of its own lock folder (the program's tools, a second copy of the program of the
// same user); an engine with another lock folder (another user's data folder, another PC on a
// shared folder) opens the same file with a lock table of its own, and the two overwrite each
// other's pages. Before its first embedded attachment to a file a process takes a lock on a
// file beside it (`<database>.motor`), which names the lock folder and machine of the
// processes that hold it, and keeps it until the process ends. A process of another lock
// folder is refused while one holds it; a server's database is never locked here (the server
// is the one engine).
//
// The lock is an open-file-description record lock (fcntl): the system lets it go when the
// process ends in any way. On a network share it reaches the other PCs only when the share
// passes record locks on (NFS with its lock service, SMB without `nobrl`); a share that does
// not keeps nobody out, which is one more reason for an office to use a server.
class EmbeddedFileLock {
public:
    // Empty when this process may open `database` with its embedded engine (nobody holds it,
    // or only processes of the same lock folder and machine), and the lock is then held; else
    // the refusal for the user, with the steps to a server. A folder where the lock file
    // cannot be made (read-only) leaves the file to the engine, as before.
    static QString acquire(const QString& database);
    // The lock file of `database`.
    static QString lock_file(const QString& database);
    // The steps to put a database on a server, for the notices that send an office there.
    static QString server_steps();
};

} // namespace rt
