#pragma once

#include <QString>

namespace Firebird {
class IMaster;
class IUtil;
class IProvider;
class IStatus;
} // namespace Firebird

namespace rt {

// Process-wide handles of Firebird's client library (object API).
class FbClient {
public:
    static Firebird::IMaster* master();
    static Firebird::IUtil* util();
    static Firebird::IProvider* provider();
    // The database's own formatted text of a failed status.
    static QString format_status(Firebird::IStatus* status);
    // Firebird's SQLCODE of a failed status.
    static int sql_code(Firebird::IStatus* status);
    // The client library's version, "major.minor".
    static QString client_version();
};

} // namespace rt
