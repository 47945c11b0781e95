#include "accounting/TurnoDePeriodo.h"

#include "accounting/ReintentoPorConflicto.h"

#include "db/Transaction.h"

#include <cstdint>

namespace qz {

namespace {

// The ticket from the queue's own sequence: a sequence's name cannot be a parameter.
QString siguiente_turno()
{
    QString casos;
    for (int c = 0; c < TurnoDePeriodo::k_colas; ++c)
        casos += QStringLiteral(" WHEN %1 THEN GEN_ID(sq_turnos_%1, 1)").arg(c);
    return QStringLiteral("CASE cola") + casos + QStringLiteral(" END");
}

} // namespace

int TurnoDePeriodo::esperar(const QString& periodo)
{
    // One trip: the month's queue (a company's consecutive months in different queues), a
    // ticket, and its slot locked. The slot is free but when a save far behind (128 tickets)
    // still waits, or the save behind locked it first; after that wait the lock is tried again
    // with a new ticket.
    static const QString tomar = QStringLiteral(
        "EXECUTE BLOCK (p TYPE OF COLUMN periodos_mensuales.id_periodo_mensual = ?) "
        "RETURNS (cola SMALLINT, t BIGINT) AS DECLARE marca VARCHAR(80); BEGIN "
        "marca = 'TURNO ' || p; t = 0; cola = NULL; "
        "IF (RDB$GET_CONTEXT('USER_TRANSACTION', marca) IS NULL) THEN BEGIN "
        "SELECT MOD(BIN_AND(HASH(m.idf_empresa), 65535) + a.ano * 13 + m.correlativo, %1) FROM periodos_mensuales m "
        "JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual WHERE m.id_periodo_mensual = :p INTO :cola; "
        "IF (cola IS NOT NULL) THEN BEGIN "
        "t = %2; "
        "UPDATE turnos_de_periodos SET turno = :t WHERE cola = :cola AND puesto = MOD(:t, %3); "
        "RDB$SET_CONTEXT('USER_TRANSACTION', marca, 'S'); END END "
        "cola = COALESCE(cola, 0); SUSPEND; END")
                                   .arg(k_colas)
                                   .arg(siguiente_turno())
                                   .arg(k_puestos);
    std::int16_t cola = 0;
    std::int64_t turno = 0;
    const int rc = ReintentoPorConflicto::ejecutar(tr_, [&] { return tr_.select_into(tomar, {periodo}, {cola, turno}); });
    if (rc != 0)
        return ReintentoPorConflicto::es_conflicto(tr_) ? 0 : -1;
    if (turno <= 0)
        return 0; // already this transaction's month, or not a period
    // The slot ahead stays locked until that save commits or rolls back; this save's turn has
    // come when it can lock that slot itself. (Firebird also ends the wait, with a conflict,
    // when a save further ahead commits: it is waited for again.)
    const std::int16_t adelante = std::int16_t((turno - 1) % k_puestos);
    std::int64_t suyo = 0;
    const int espera = ReintentoPorConflicto::esperar(tr_, [&] {
        return tr_.select_into(QStringLiteral("SELECT turno FROM turnos_de_periodos WHERE cola = ? AND puesto = ? WITH LOCK"),
                               {cola, adelante}, {suyo});
    });
    return espera >= 0 || ReintentoPorConflicto::es_conflicto(tr_) ? 0 : -1;
}

} // namespace qz
