#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace rt {

// The embedded engine's private configuration. Debian's default runs the embedded engine in
// Super mode, which locks a database file for one process; with our own root in SuperClassic
// mode and our own lock folder, gbak and isql-fb can open the file while the program holds it.
// Everything the program starts gets the same two variables: two lock tables on one file
// would risk corrupting it.
class FirebirdEnvironment {
public:
    // Lays out <data_dir>/firebird (root) and <data_dir>/firebird-lock (mode 0700) and sets
    // FIREBIRD and FIREBIRD_LOCK. Must run before the first Firebird call of the process.
    static bool prepare(const QString& data_dir, QString* error = nullptr);
    static bool is_prepared();
    static QString root();
    static QString lock_dir();
    // The environment for Firebird's tools started by the program (gbak, isql-fb).
    static QProcessEnvironment tool_environment();
    // Debian's own Firebird folder (plugins, intl, messages).
    static QString system_root();
};

} // namespace rt
