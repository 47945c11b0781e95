#pragma once

#include <QString>

namespace rt {

// Where the program keeps its files for this user: the data folder (database, Firebird's
// private configuration) and the configuration folder (data sources, profiles, settings).
// QUARZELO_DATA and QUARZELO_CONFIG move them, for tests and for several installations.
class Paths {
public:
    static QString data_dir();
    static QString config_dir();
    static void set_data_dir(const QString& dir);
    static void set_config_dir(const QString& dir);
};

} // namespace rt
