#pragma once

#include "core/Value.h"

#include <functional>

namespace rt {

class DwDefinition;
class Transaction;

// Where a definition's rows come from when code, not its SELECT, reads them: a report whose
// order or joins the database would only give by sorting wide rows reads narrow tables and
// puts them together itself. The definition's SELECT still names what the rows mean.
class DwRowSource {
public:
    // Takes one row, its items in the definition's column order; false stops the reading.
    using Put = std::function<bool(QList<Value>&&)>;

    virtual ~DwRowSource();

    // Reads the rows with the retrieval arguments (in the definition's order) on `tr`, which
    // may be lent to another thread. Answers 100 once every row was handed on or `put`
    // stopped, or -1 with the error left on the transaction.
    virtual int read(Transaction& tr, const DwDefinition& definition, const Args& arguments,
                     const Put& put) const = 0;
};

} // namespace rt
