#pragma once

#include "dw/DwRowStatus.h"

#include <QString>

namespace rt {

// What went wrong in a retrieve or an update: the database's code and text, the statement and
// where in the buffers it was (the "dberror" event's arguments).
struct DwSqlError {
    int code = 0; // Firebird's SQLCODE; -1 for a failure found before the database
    QString text;
    QString sql;
    DwBufferKind buffer = DwBufferKind::Primary;
    int row = 0;
    bool cancelled = false; // the retrieve was cancelled; not a database error
};

} // namespace rt
