#include "accounting/TurnoDePeriodo.h"

#include "accounting/ReintentoPorConflicto.h"

#include "db/SideTransaction.h"
#include "db/Transaction.h"

#include <QElapsedTimer>

namespace qz {

int TurnoDePeriodo::esperar(const QString& periodo)
{
    // One trip: a ticket, its row written and committed on its own (the saves behind must see
    // it at once), the row held by this save until it ends (a COMMIT takes it away, a ROLLBACK
    // leaves it free), and the month's nearest ticket ahead still there.
    static const QString tomar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN turnos_en_periodos.idf_periodo_mensual = ?) RETURNS (t BIGINT, adelante BIGINT) AS "
        "DECLARE marca VARCHAR(80); BEGIN "
        "marca = 'TURNO ' || p; t = 0; adelante = 0; "
        "IF (RDB$GET_CONTEXT('USER_TRANSACTION', marca) IS NULL) THEN BEGIN "
        "t = GEN_ID(sq_turnos_en_periodos, 1); "
        "IN AUTONOMOUS TRANSACTION DO INSERT INTO turnos_en_periodos (idf_periodo_mensual, turno) VALUES (:p, :t); "
        "DELETE FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno = :t; "
        "SELECT FIRST 1 turno FROM turnos_en_periodos WHERE idf_periodo_mensual = :p AND turno < :t ORDER BY turno DESC "
        "INTO :adelante; "
        "RDB$SET_CONTEXT('USER_TRANSACTION', marca, 'S'); END "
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
    const int espera = ReintentoPorConflicto::esperar(tr_, [&] { return esperar_a(periodo, adelante, limite); });
    return espera >= 0 || ReintentoPorConflicto::es_conflicto(tr_) ? 0 : -1;
}

int TurnoDePeriodo::esperar_a(const QString& periodo, std::int64_t adelante, std::int64_t limite_ms)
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
    const QStringList args{periodo, QString::number(adelante)};
    QElapsedTimer reloj;
    reloj.start();
    int con_turno = 0; // steps the save ahead spent past its own wait
    for (;;) {
        rt::SideTransaction paso(tr_, k_paso_s);
        if (!paso.is_started())
            return -1;
        if (paso.run(probar, args) == 0)
            return paso.commit();
        if (!paso.timed_out()) {
            // Its end changed the row under the wait: gone.
            if (!ReintentoPorConflicto::es_conflicto(tr_))
                return -1;
            tr_.set_result(0);
            return 0;
        }
        rt::SideTransaction vistazo(tr_, 0);
        std::int64_t retenido = 0;
        if (!vistazo.is_started() || vistazo.run(mirar, args, &retenido) == -1 || vistazo.commit() != 0)
            return -1;
        con_turno = retenido == 1 ? 0 : con_turno + 1;
        if (con_turno >= 2 || reloj.elapsed() >= limite_ms) {
            tr_.set_result(0);
            return 0;
        }
    }
}

} // namespace qz
