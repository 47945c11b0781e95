#pragma once

#include <QString>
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
    // "ConnectString='DSN=name'" (with or without the quotes) → "name".
    static QString dsn_of(const QString& dbparm);
};

} // namespace rt
