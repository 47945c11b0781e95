#pragma once

#include "core/Value.h"
#include "dw/DwSqlError.h"

#include <QString>

#include <functional>
#include <memory>

namespace rt {

class DwBuffer;
class DwDefinition;
class Transaction;

// Retrieve: runs a definition's SELECT with its retrieval arguments bound as parameters and
// fills the buffer with the rows, each item in its column's type.
class DwRetriever {
public:
    // Replaces the buffer's rows with the result; answers the number of rows, or -1 with
    // `error` (the buffer is then left empty: a failed retrieve shows no half of a result).
    // `progress`, when given, hears the number of rows fetched after each row; answering
    // false cancels: the buffer is left empty and `error` says cancelled. While a Waiting
    // lives on this thread, the query is opened and read on a thread of its own (the database
    // may sort the whole result first), and the rows come into the buffer here in batches of
    // at most about 25 ms, with the Waiting's function called between them (about every 20 ms);
    // answering false cancels the query in the database, with the same outcome.
    // A `report`'s rows, and any read on a read-only connection (a report's own), all come
    // from one committed state of the books: a snapshot begun for the retrieve (unless the
    // caller began one) and ended once the last row is read.
    static int retrieve(DwBuffer& data, Transaction& tr, const Args& arguments, DwSqlError* error,
                        const std::function<bool(int rows)>& progress = {}, bool report = false);

    // The wait of the retrieves of this thread while it lives (the innermost one counts).
    class Waiting {
    public:
        explicit Waiting(std::function<bool()> waiting);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        friend class DwRetriever;
        std::function<bool()> waiting_;
        Waiting* outer_;
    };

    // The SELECT with every ":name" of a declared argument turned into "?" and the values in
    // the order the markers appear. Names inside strings, quoted names and comments are left
    // alone, and so is the body of an EXECUTE BLOCK: its :names are its own variables, and
    // the arguments stand in its list of input parameters. False with `error` for a name that
    // is not an argument or a value that is missing.
    static bool bind_arguments(const DwDefinition& def, const Args& arguments, QString* sql, Args* values,
                               QString* error);

    // A grid definition over the result columns of `select` (the runtime's syntax from SQL);
    // null with the database's text in `error`.
    static std::shared_ptr<DwDefinition> syntax_from_sql(Transaction& tr, const QString& select, QString* error);
};

} // namespace rt
