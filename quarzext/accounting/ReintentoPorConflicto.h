#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace rt {
class Transaction;
}

namespace qz {

// A statement that locks a row other stations also lock (a period's number counter, the
// period itself) waits while another station's transaction holds it. When that transaction
// commits, Firebird 3 ends the wait of a read-committed transaction with an update conflict:
// the row version it started from is no longer the last. The same statement run again in the
// same transaction starts from the committed row and goes on, so saves into one period queue
// instead of failing, and nothing done before in the transaction is lost. The retries stop
// once the transaction's lock time-out has passed.
class ReintentoPorConflicto {
public:
    // Runs `sentencia` (a call on `tr` that answers its sql_code) until it ends in anything but
    // a lock conflict, or the time-out has passed; answers the last outcome.
    static int ejecutar(rt::Transaction& tr, const std::function<int()>& sentencia);
    // The last statement on `tr` ended in a lock conflict, a lock time-out or a deadlock.
    static bool es_conflicto(const rt::Transaction& tr);
    // What the user is told when the waiting did not end in time.
    static QString mensaje();
    // The statements this process ran again so far.
    static std::int64_t reintentos();
};

} // namespace qz
