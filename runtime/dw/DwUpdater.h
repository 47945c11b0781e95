#pragma once

#include "core/Value.h"
#include "dw/DwSqlError.h"

#include <QString>

#include <vector>

namespace rt {

class DwBuffer;
class Transaction;

// Update: the INSERT, UPDATE and DELETE statements that write a buffer's changes, generated
// from the definition's column table, with every value bound as a parameter. Deleted rows go
// first (so a key can be deleted and inserted again), then the primary buffer and the filter
// buffer in row order. The WHERE holds the key columns' values as retrieved; in the
// "key_and_modified" mode also the old values of the changed columns, and a statement that
// then touches no row means someone else changed the row: the update fails.
class DwUpdater {
public:
    struct Statement {
        QString sql;
        Args values;
        DwBufferKind buffer = DwBufferKind::Primary;
        int row = 0;
        bool must_touch_row = false;
    };

    // The statements an update would run, in order; false with `error` when the definition
    // cannot be updated (no update table, no key).
    static bool plan(const DwBuffer& data, std::vector<Statement>* statements, QString* error);

    // Runs the plan on `tr`. On success 1, and with `reset_flags` every row counts as stored.
    // On failure -1 with `error`; the buffers and their flags stay as they were, and the
    // statements already run stay in the transaction for the caller to roll back.
    static int run(DwBuffer& data, Transaction& tr, bool reset_flags, DwSqlError* error);
};

} // namespace rt
