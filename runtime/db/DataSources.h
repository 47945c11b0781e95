#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace rt {

// The data-source file (odbc.ini layout): [name] with Database= (a path, or host/port:path for
// a server), User=, Role= and an optional Password=. Maps the DSN of a connect string.
class DataSources {
public:
    struct Entry {
        QString name;
        QString database;
        QString user;
        QString role;
        QString password;
    };

    static QString file();
    static void set_file(const QString& path);
    static std::optional<Entry> find(const QString& name);
    static bool write(const Entry& entry);
    // The data-source names in the file's order.
    static QStringList names();
    // Sets Password= of an existing entry, keeping every other line. The file stays the
    // owner's alone and is replaced whole (written beside it, then renamed), so a failure leaves
    // it as it was. False when the entry does not exist or the file cannot be written.
    static bool set_password(const QString& name, const QString& password);
    // Whether an entry's database is a file of this machine, opened by the embedded engine
    // (a path, not host:path or host/port:path), so no password reaches it.
    static bool is_embedded(const Entry& entry);
    // "ConnectString='DSN=name'" (with or without the quotes) → "name".
    static QString dsn_of(const QString& dbparm);
};

} // namespace rt
