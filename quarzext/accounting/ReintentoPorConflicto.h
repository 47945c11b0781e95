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
// commits, Firebird 3 ends the wait of every read-committed waiter with an update conflict:
// the row version each started from is no longer the last. The same statement run again in
// the same transaction starts from the committed row and goes on, or waits again on the new
// holder; nothing done before in the transaction is lost.
//
// All the waiters of a row wake at each commit and only one takes it, so who goes first is
// settled by who tries again first: a waiter that has waited less lets the older ones try
// first for a few milliseconds, and the saves of a period come out close to the order they
// came in instead of at random (without that, one save can lose a hundred times running).
// New documents rarely meet here: they first wait their turn in the period's queue
// (TurnoDePeriodo), where each commit wakes only the next save.
// Under a window's Aviso a wait past the transaction's lock time-out goes on: a save is not
// refused because others were ahead of it. It ends when the statement gets through, fails
// otherwise, the window's Cancel stops it (the engine's call then fails) or after
// k_espera_maxima_s. Without one (imports, closings, other work nobody watches) the retries
// stop once the lock time-out has passed.
class ReintentoPorConflicto {
public:
    // While one lives, the statements this thread runs through ejecutar wait in the engine on
    // a thread of their own (Transaction::run_apart) and `esperando` is called about every
    // 20 ms meanwhile: a window says there that the save waits, and answers false on Cancel.
    class Aviso {
    public:
        explicit Aviso(std::function<bool()> esperando);
        ~Aviso();
        Aviso(const Aviso&) = delete;
        Aviso& operator=(const Aviso&) = delete;

    private:
        std::function<bool()> esperando_;
        Aviso* anterior_;
    };

    // The longest a statement under an Aviso waits its turn when nobody cancels it.
    static constexpr int k_espera_maxima_s = 300;

    // Runs `sentencia` (one call on `tr` that answers its sql_code) until it ends in anything
    // but a lock conflict, or its wait has passed; answers the last outcome.
    static int ejecutar(rt::Transaction& tr, const std::function<int()>& sentencia);
    // The same for a statement that only waits for a row to come free (a lock it then holds):
    // it is waited for again at once, and not counted as a retry.
    static int esperar(rt::Transaction& tr, const std::function<int()>& sentencia);
    // The last statement on `tr` ended in a lock conflict, a lock time-out or a deadlock.
    static bool es_conflicto(const rt::Transaction& tr);
    // What the user is told when the waiting did not end.
    static QString mensaje();
    // What a window says while a save of it waits its turn.
    static QString mensaje_de_espera();
    // How long (ms) the statement under way in this process has been waiting for its row;
    // 0 when none is waiting. Read from any thread (a window's, while its save runs apart).
    static std::int64_t esperando_ms();
    // How long (ms) a statement on `tr` waits its turn in all, in this thread now.
    static std::int64_t espera_maxima_ms(const rt::Transaction& tr);
    // The statements this process ran again so far.
    static std::int64_t reintentos();
    // The time (µs) this process spent so far in statements run through ejecutar, their waits
    // for the row included: what a save spent waiting its turn, beside what it spent elsewhere.
    static std::int64_t en_turno_us();

private:
    // ejecutar (`contar`: each try again counted, after a courteous pause) and esperar.
    static int repetir(rt::Transaction& tr, const std::function<int()>& sentencia, bool contar);
};

} // namespace qz
