#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Firebird {
class ITransaction;
}

namespace rt {

class Transaction;

// A short read-committed transaction beside a connection's own, with a lock time-out of its
// own (0: it never waits). The connection's transaction waits its whole time-out on a held
// row; this one lets a caller wait a bounded time, or only look, and keep nothing after: what
// it locks is let go at its end. Its calls leave their outcome on the connection, as the
// connection's own calls do. It rolls back when it ends uncommitted.
class SideTransaction {
public:
    SideTransaction(Transaction& on, int lock_timeout_s);
    ~SideTransaction();
    SideTransaction(const SideTransaction&) = delete;
    SideTransaction& operator=(const SideTransaction&) = delete;

    // False (with the failure on the connection) when it could not begin.
    bool is_started() const { return transaction_ != nullptr; }
    // Runs `sql` with its "?" inputs bound as text (the engine converts them to the markers'
    // types). With `out`, the statement returns rows of one integer column and the first row
    // lands in `out` (100 when there is none). 0 done, 100 no row, -1 failed.
    int run(const QString& sql, const QStringList& in, std::int64_t* out = nullptr);
    int commit();
    // The last failure was a lock wait that ran out of time (the row is still held), not the
    // holder's end.
    bool timed_out() const { return timed_out_; }
    // The last failure was a Cancel through the connection.
    bool cancelled() const { return cancelled_; }

private:
    Transaction& on_;
    Firebird::ITransaction* transaction_ = nullptr;
    bool timed_out_ = false;
    bool cancelled_ = false;
};

} // namespace rt
