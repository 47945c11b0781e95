#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

namespace qz {

// A save's place in the queue of the month it numbers a document in. Waiting on the month's
// counter itself, every waiting save wakes at each commit and tries again, and only one gets
// through: with dozens of stations that herd was most of the server's work and set the pace.
// Here a save takes a ticket in its month's queue (a row of its own, written at once in a
// transaction of its own: it never waits), holds that row until its transaction ends, and
// waits until the row of the ticket just ahead in the month is gone; it then finds the counter
// free. Each month has its own queue: saves into another month or another company never wait
// here on each other, and the queue is as long as its waiters.
//
// The queue is taken just before the number, after the header and lines are written: those
// wait anyway while any save holds the month (a document's reference to its period waits for
// the period's row), and all of them then go on at once, each writing its own rows.
//
// A save ahead that stops answering (a frozen station, a pulled cable) must not hold the month,
// and one that is only slow (a loaded server, several applications, a VPN) must keep its place.
// The wait on the one ahead goes in steps of k_paso_s; after a step it held its row throughout,
// this save looks whether that one still waits for its own turn. Found past its wait and still
// holding its row, the server is asked about it: its ticket names its attachment, and the
// monitoring tables say whether a statement of it runs and how much it has read. Idle, with
// nothing read since the look k_quieto_ms before, it stopped: this save goes on to the
// counter, as saves did before the queue, and the saves behind keep their order. A frozen
// station thus costs the others of its month about a step and k_quieto_ms (and the time of a
// save), once;
// a live save, however slow, is waited for. Where the server cannot tell (the embedded engine,
// a ticket of the previous version, a user who may not see the others' attachments), the step
// alone decides.
//
// A row ahead that nobody holds is waited for until its save holds it, up to k_quieto_ms (it
// was just written), and not at all once it was held (its save ended without a COMMIT): then
// it goes. Taking it away at once let a save that came later go ahead of one that was only
// slow to hold its row, and split the queue into two that met on the counter.
//
// The queue only orders: a save whose predecessor held its row too late, a wait that has
// passed its bounds, or work outside the queue (a closing, an import: EscritorDeDocumentos
// writes them without a turn) still meet on the counter, where ReintentoPorConflicto settles
// them as before. A transaction that already took its turn in a month (it holds the counter)
// does not queue there again.
class TurnoDePeriodo {
public:
    // The longest single wait on the save ahead, in seconds (the engine counts whole seconds).
    static constexpr int k_paso_s = 1;
    // How long the one ahead, past its own wait and holding its row, must stay idle on the
    // server to be taken for stopped: longer than a live save pauses between its statements.
    static constexpr int k_quieto_ms = 1000;
    // How often its row is tried meanwhile.
    static constexpr int k_sorbo_ms = 50;

    explicit TurnoDePeriodo(rt::Transaction& tr) : tr_(tr) {}

    // Waits for the saves ahead of this one in `periodo`'s queue, under the same bounds and
    // Cancel as ReintentoPorConflicto. 0 when the counter is this save's to take (or to wait
    // for as before); -1 when the wait failed otherwise (cancelled, the connection lost), with
    // the failure on the transaction.
    int esperar(const QString& periodo);

private:
    // Waits until no ticket of `periodo` below `turno` is held, beginning with `adelante`, or
    // until the one ahead stays past its own wait for a step, or `limite_ms` passed: 0, or -1
    // with the failure.
    int esperar_a(const QString& periodo, std::int64_t turno, std::int64_t adelante, std::int64_t limite_ms);

    rt::Transaction& tr_;
};

} // namespace qz
