#pragma once

#include "core/Value.h"

#include <functional>

namespace rt {

class DwDefinition;
class DwRowWriter;
class Transaction;

// Where a definition's rows come from when code, not its SELECT, reads them: a report whose
// order or joins the database would only give by sorting wide rows reads narrow tables and
// puts them together itself. The definition's SELECT still names what the rows mean.
class DwRowSource {
public:
    // Takes one row, its items in the definition's column order; false stops the reading.
    using Put = std::function<bool(QList<Value>&&)>;

    virtual ~DwRowSource();

    // Writes the rows for the retrieval arguments (in the definition's order), read on `tr`,
    // into `out`, which may be on another thread than the buffer's. Answers 100 once every
    // row was written or `out` stopped, or -1 with the error left on the transaction.
    virtual int write(Transaction& tr, const DwDefinition& definition, const Args& arguments,
                      DwRowWriter& out) const = 0;

    // The same rows, each handed to `put` as values.
    int read(Transaction& tr, const DwDefinition& definition, const Args& arguments, const Put& put) const;
};

} // namespace rt
