#pragma once

#include <QString>

namespace rt {
class Transaction;
}

namespace qz {

// A save's place in the queue of the month it numbers a document in. Waiting on the month's
// counter itself, every waiting save wakes at each commit and tries again, and only one gets
// through: with dozens of stations that herd was most of the server's work and set the pace.
// Here a save takes the next ticket of the month's queue (a sequence: it never waits), locks
// its ticket's slot until its transaction ends, and waits until it can lock the slot of the
// ticket just ahead; it then finds the counter free.
//
// The queue is taken just before the number, after the header and lines are written: those
// wait anyway while any save holds the month (a document's reference to its period waits for
// the period's row), and all of them then go on at once, each writing its own rows.
//
// The queue only orders: a save whose predecessor has not locked its slot yet, a wait that has
// passed its bounds, or work outside the queue (a closing, an import) still meet on the
// counter, where ReintentoPorConflicto settles them as before. A transaction that already took
// its turn in a month (it holds the counter) does not queue there again.
class TurnoDePeriodo {
public:
    // The queues and the slots of each (as the database made them).
    static constexpr int k_colas = 64;
    static constexpr int k_puestos = 128;

    explicit TurnoDePeriodo(rt::Transaction& tr) : tr_(tr) {}

    // Waits for the saves ahead of this one in `periodo`'s queue, under the same bounds and
    // Cancel as ReintentoPorConflicto. 0 when the counter is this save's to take (or to wait
    // for as before); -1 when the wait failed otherwise (cancelled, the connection lost), with
    // the failure on the transaction.
    int esperar(const QString& periodo);

private:
    rt::Transaction& tr_;
};

} // namespace qz
