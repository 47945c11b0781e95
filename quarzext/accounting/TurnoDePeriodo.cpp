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
    // not queue again. The save behind may already be trying the row between its commit and
    // the hold (on a busy server, for a good part of a second): its try only touches the row,
    // and the hold is taken again once that try has ended.
    static const QString tomar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?) RETURNS (t BIGINT, adelante BIGINT) AS "
        "DECLARE marca VARCHAR(80); DECLARE intentos INTEGER = 0; BEGIN "
        "marca = 'TURNO ' || p; t = 0; adelante = 0; "
        "IF (RDB$GET_CONTEXT('USER_TRANSACTION', marca) IS NULL) THEN BEGIN "
        "t = GEN_ID(sq_turnos_en_periodos, 1); "
        "IN AUTONOMOUS TRANSACTION DO INSERT INTO turnos_en_periodos (idf_periodo_mensual, turno, conexion) VALUES (:p, :t, CURRENT_CONNECTION); "
        "WHILE (intentos < 3) DO BEGIN "
        "DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno = :t; intentos = 3; "
        "WHEN ANY DO intentos = intentos + 1; END "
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
    // The row ahead tried in a transaction the server ends itself (a station frozen in this
    // wait keeps nothing of it): the try waits while its save holds it, and then finds it gone
    // (1: still there, nobody holds it). Only tried, never taken away: a save whose row
    // nobody holds yet has just written it and is about to hold it.
    static const QString probar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?, a BIGINT = ?) RETURNS (queda BIGINT) AS BEGIN "
        "queda = 0; IN AUTONOMOUS TRANSACTION DO BEGIN "
        "UPDATE turnos_en_periodos SET conexion = conexion WHERE idf_periodo_mensual = :p AND turno = :a; queda = ROW_COUNT; END "
        "SUSPEND; END");
    // A row nobody holds past that moment, or once it was held: its save ended without a
    // COMMIT, and the row goes.
    static const QString quitar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?, a BIGINT = ?) RETURNS (queda BIGINT) AS BEGIN "
        "queda = 0; IN AUTONOMOUS TRANSACTION DO DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno = :a; "
        "SUSPEND; END");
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
    // What the server says of the save that holds the ticket ahead, from the attachment its
    // ticket names: -2 while a statement of it runs, otherwise a count of its work (the pages
    // it has read) that any statement moves; -1 when the server cannot tell (the embedded
    // engine, whose other processes may not answer; a ticket without its attachment; one the
    // user may not see in the monitoring tables). Asked only once a look found that save past
    // its own wait: the monitoring tables take a picture of the whole server.
    static const QString preguntar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?, a BIGINT = ?) RETURNS (estado BIGINT) AS "
        "DECLARE c BIGINT; BEGIN estado = -1; "
        "SELECT conexion FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno = :a INTO :c; "
        "IF (c IS NOT NULL AND RDB$GET_CONTEXT('SYSTEM', 'NETWORK_PROTOCOL') IS NOT NULL) THEN "
        "SELECT IIF(EXISTS (SELECT 1 FROM MON$STATEMENTS s WHERE s.MON$ATTACHMENT_ID = :c AND s.MON$STATE = 1), -2, i.MON$PAGE_FETCHES) "
        "FROM MON$ATTACHMENTS x JOIN MON$IO_STATS i ON i.MON$STAT_ID = x.MON$STAT_ID WHERE x.MON$ATTACHMENT_ID = :c INTO :estado; "
        "SUSPEND; END");
    // Tickets come from one sequence: one taken just before this save's may have shown its row
    // only after this save looked. Once the one ahead has ended, such a ticket (between the two)
    // is waited for in turn; those below the one that ended, it waited for already.
    static const QString siguiente = QStringLiteral(
        "SELECT FIRST 1 turno FROM turnos_en_periodos WHERE idf_periodo_mensual = ? AND turno > ? AND turno < ? ORDER BY turno DESC");
    QStringList args{periodo, QString::number(adelante)};
    QElapsedTimer reloj;
    reloj.start();
    int seguidos = 0; // tries in a row that ended at once
    // What the server said of the one ahead at the last look that found it past its own wait
    // (idle); k_nada while it still waits for its own turn or runs a statement.
    constexpr std::int64_t k_nada = -3;
    std::int64_t visto = k_nada;
    QElapsedTimer quieto; // since that look
    constexpr int k_seguidos = 1000;
    // The row ahead found there with nobody holding it: since when, and whether its save had
    // held it before (then it ended without a COMMIT, and there is nothing to wait for).
    QElapsedTimer suelta;
    bool retenida = false;
    for (;;) {
        // Once the server found the one ahead idle, its row is tried every few milliseconds
        // until the next look: its end is seen at once, and the look comes on time (the
        // engine's waits count whole seconds, and a step may last nearly two). So is a row
        // nobody holds, until its save holds it.
        const bool sorbos = visto != k_nada;
        if (sorbos || suelta.isValid())
            QThread::msleep(k_sorbo_ms);
        rt::SideTransaction paso(tr_, sorbos ? 0 : k_paso_s);
        if (!paso.is_started())
            return -1;
        QElapsedTimer espera;
        espera.start();
        const bool huerfana = suelta.isValid() && (retenida || suelta.elapsed() >= k_quieto_ms);
        std::int64_t queda = 0;
        if (paso.run(huerfana ? quitar : probar, args, &queda) == 0) {
            if (queda > 0) {
                if (!suelta.isValid())
                    suelta.start();
                if (paso.commit() != 0)
                    return -1;
                continue;
            }
            std::int64_t otro = 0;
            const int hay = paso.run(siguiente, {periodo, args[1], QString::number(turno)}, &otro);
            if (hay == -1 || paso.commit() != 0)
                return -1;
            if (hay == 100 || otro <= 0)
                return 0;
            args[1] = QString::number(otro);
            visto = k_nada;
            suelta.invalidate();
            retenida = false;
            continue;
        }
        suelta.invalidate();
        retenida = true;
        // Firebird also ends the wait with a conflict when a save further ahead commits: the
        // row is tried again, and is gone once the one ahead has ended. A Cancel or a lost
        // connection ends the wait; a failure that keeps coming leaves it to the counter.
        if (paso.cancelled() || tr_.is_lost())
            return -1;
        // A whole step: the one ahead held its row all along (the engine's answer to a timed-out
        // wait inside a block is not always the time-out's own).
        const bool entero = sorbos ? quieto.elapsed() >= k_quieto_ms : paso.timed_out() || espera.elapsed() >= k_paso_s * 1000 - 100;
        seguidos = entero || sorbos ? 0 : seguidos + 1;
        if (seguidos >= k_seguidos || reloj.elapsed() >= limite_ms) {
            tr_.set_result(0);
            return 0;
        }
        // A look only after a whole step: a wait ended by a commit further ahead most often
        // finds the one ahead just past its own wait, on its way through the counter.
        if (!entero)
            continue;
        rt::SideTransaction vistazo(tr_, 0);
        std::int64_t retenido = 0;
        if (!vistazo.is_started() || vistazo.run(mirar, args, &retenido) == -1)
            return -1;
        if (retenido == 1) {
            visto = k_nada;
            if (vistazo.commit() != 0)
                return -1;
            continue;
        }
        // The one ahead is past its own wait and still holds its row: at the counter, finishing
        // its save (however slowly), or stopped. Found by the server idle, with nothing done
        // since the look k_quieto_ms before, it stopped: this save goes on to the counter,
        // where it waits its turn as saves did before the queue. A monitoring table that cannot
        // be read tells nothing (-1), and the time alone decides.
        std::int64_t estado = -1;
        if (vistazo.run(preguntar, args, &estado) != 0)
            estado = -1;
        if (vistazo.commit() != 0 && tr_.is_lost())
            return -1;
        if (estado != -2 && visto == estado) {
            tr_.set_result(0);
            return 0;
        }
        visto = estado == -2 ? k_nada : estado;
        quieto.start();
    }
}

} // namespace qz
