#include "accounting/TurnoDePeriodo.h"

#include "accounting/ReintentoPorConflicto.h"

#include "db/SideTransaction.h"
#include "db/Transaction.h"

#include <QElapsedTimer>
#include <QThread>

namespace qz {

int TurnoDePeriodo::esperar(const QString& periodo)
{
    // One trip: a ticket, its row written and committed on its own (the saves behind must see
    // it at once), the row held by this save until it ends (a COMMIT takes it away, a ROLLBACK
    // leaves it free), and the month's nearest ticket ahead still there. The ticket stays in
    // the transaction's context: a second document of the month in the same transaction does
    // not queue again. A save behind that looks in the instant between the row's commit and
    // this save's hold may take the row away: this save then holds none, and those behind meet
    // it at the counter, as before the queue, instead of the save failing.
    static const QString tomar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?) RETURNS (t BIGINT, adelante BIGINT) AS "
        "DECLARE marca VARCHAR(80); BEGIN "
        "marca = 'TURNO ' || p; t = 0; adelante = 0; "
        "IF (RDB$GET_CONTEXT('USER_TRANSACTION', marca) IS NULL) THEN BEGIN "
        "t = GEN_ID(sq_turnos_en_periodos, 1); "
        "IN AUTONOMOUS TRANSACTION DO INSERT INTO turnos_en_periodos (idf_periodo_mensual, turno) VALUES (:p, :t); "
        "BEGIN DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno = :t; WHEN ANY DO t = t; END "
        "SELECT FIRST 1 turno FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno < :t ORDER BY turno DESC "
        "INTO :adelante; "
        "RDB$SET_CONTEXT('USER_TRANSACTION', marca, t); END "
        "SUSPEND; END");
    std::int64_t turno = 0;
    std::int64_t adelante = 0;
    const int rc = ReintentoPorConflicto::ejecutar(tr_, [&] { return tr_.select_into(tomar, {periodo}, {turno, adelante}); });
    if (rc != 0)
        return ReintentoPorConflicto::es_conflicto(tr_) ? 0 : -1;
    if (turno <= 0 || adelante <= 0)
        return 0; // already this transaction's month, or nobody ahead
    // Read here: the wait runs apart under a window's Aviso, and the bound is the window's.
    const std::int64_t limite = ReintentoPorConflicto::espera_maxima_ms(tr_);
    const int espera = ReintentoPorConflicto::esperar(tr_, [&] { return esperar_a(periodo, turno, adelante, limite); });
    return espera >= 0 || ReintentoPorConflicto::es_conflicto(tr_) ? 0 : -1;
}

int TurnoDePeriodo::esperar_a(const QString& periodo, std::int64_t turno, std::int64_t adelante, std::int64_t limite_ms)
{
    // The row ahead taken away in a transaction the server ends itself: a station frozen in
    // this wait keeps nothing of it, and the save behind can tell its turn came.
    static const QString probar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?, a BIGINT = ?) AS BEGIN "
        "IN AUTONOMOUS TRANSACTION DO DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno = :a; END");
    // Whether the save ahead still waits for its own turn: the ticket ahead of it is held. A
    // ticket left behind by a save that rolled back goes meanwhile.
    static const QString mirar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?, a BIGINT = ?) RETURNS (retenido BIGINT) AS "
        "DECLARE b BIGINT; BEGIN retenido = 0; "
        "FOR SELECT FIRST 1 turno FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno < :a ORDER BY turno DESC "
        "INTO :b DO BEGIN "
        "IN AUTONOMOUS TRANSACTION DO DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno = :b; "
        "WHEN ANY DO retenido = 1; END "
        "SUSPEND; END");
    // Tickets come from one sequence: one taken just before this save's may have shown its row
    // only after this save looked. Once the one ahead has ended, such a ticket (between the two)
    // is waited for in turn; those below the one that ended, it waited for already.
    static const QString siguiente = QStringLiteral(
        "SELECT FIRST 1 turno FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND turno > ? AND turno < ? ORDER BY turno DESC");
    QStringList args{periodo, QString::number(adelante)};
    QElapsedTimer reloj;
    reloj.start();
    int seguidos = 0;    // tries in a row that ended at once
    int pasado = 0;      // looks in a row that found the one ahead past its own wait
    qint64 mirado = 0;   // when the last look was
    constexpr int k_seguidos = 1000;
    for (;;) {
        // Once a look found the one ahead past its own wait, the next look comes a moment later,
        // not a whole step: a healthy save is through the counter in milliseconds. Meanwhile its
        // row is tried every few milliseconds, so its end is seen at once.
        if (pasado == 1)
            QThread::msleep(k_sorbo_ms);
        rt::SideTransaction paso(tr_, pasado == 1 ? 0 : k_paso_s);
        if (!paso.is_started())
            return -1;
        QElapsedTimer espera;
        espera.start();
        if (paso.run(probar, args) == 0) {
            std::int64_t otro = 0;
            const int hay = paso.run(siguiente, {periodo, args[1], QString::number(turno)}, &otro);
            if (hay == -1 || paso.commit() != 0)
                return -1;
            if (hay == 100 || otro <= 0)
                return 0;
            args[1] = QString::number(otro);
            pasado = 0;
            mirado = reloj.elapsed();
            continue;
        }
        // Firebird also ends the wait with a conflict when a save further ahead commits: the
        // row is tried again, and is gone once the one ahead has ended. A Cancel or a lost
        // connection ends the wait; a failure that keeps coming leaves it to the counter.
        if (paso.cancelled() || tr_.is_lost())
            return -1;
        // A whole step: the one ahead held its row all along (the engine's answer to a timed-out
        // wait inside a block is not always the time-out's own).
        const bool entero = paso.timed_out() || espera.elapsed() >= k_paso_s * 1000 - 100;
        seguidos = entero ? 0 : seguidos + 1;
        if (seguidos >= k_seguidos || reloj.elapsed() >= limite_ms) {
            tr_.set_result(0);
            return 0;
        }
        // The first look only after a whole step: a wait ended by a commit further ahead most
        // often finds the one ahead just past its own wait, on its way through the counter.
        if (pasado == 0 ? !entero : reloj.elapsed() - mirado < k_segunda_mirada_ms)
            continue;
        mirado = reloj.elapsed();
        rt::SideTransaction vistazo(tr_, 0);
        std::int64_t retenido = 0;
        if (!vistazo.is_started() || vistazo.run(mirar, args, &retenido) == -1 || vistazo.commit() != 0)
            return -1;
        // The one ahead is past its own wait but still holds its row: it is at the counter for a
        // few milliseconds, or it stopped answering. Found so twice, a moment apart, it stopped:
        // this save goes on to the counter, where it waits its turn as saves did before the queue.
        pasado = retenido == 1 ? 0 : pasado + 1;
        if (pasado >= 2) {
            tr_.set_result(0);
            return 0;
        }
    }
}

} // namespace qz
