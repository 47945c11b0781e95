#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace rt {

class Transaction;

// Numbered schema migrations, applied in order, each in one transaction together with the
// row that records its version in the table esquema_version. A migration that fails is rolled
// back whole, so the database stays at the version before it.
//
// Firebird applies DDL at COMMIT: a statement may not read or write a table that the same
// migration creates or alters. Data for a new table therefore goes in the next migration.
class SchemaMigrator {
public:
    struct Migration {
        int version = 0;
        QString name; // the file name without the number and extension
        QString sql;  // the script, as isql-fb reads it (SET TERM included)
    };

    // Migrations from the files "NNNN_name.sql" of a folder (or resource folder), sorted by
    // number. The numbers must run 1, 2, 3 ... without gaps or repeats; otherwise empty, with
    // the reason in `error`.
    static QList<Migration> from_folder(const QString& folder, QString* error = nullptr);

    // The statements of a script, without comments, split at the terminator (";" until a
    // SET TERM changes it). A COMMIT or ROLLBACK inside a script is refused, as are other
    // isql commands: `error` says which.
    static QStringList split_script(const QString& script, QString* error = nullptr);

    // The version the database is at: 0 for a database without esquema_version; -1 (with
    // the database's text) when it cannot be read.
    static int current_version(Transaction& tr, QString* error = nullptr);

    // Applies the migrations above the database's version, up to `target` (all when -1).
    // False at the first failure, with the migration's name and the database's text; every
    // migration before it stays applied. Leaves no transaction work pending.
    static bool apply(Transaction& tr, const QList<Migration>& migrations, int target = -1, QString* error = nullptr);
};

} // namespace rt
