/*
 * Turns two period keys into their numbers in the books and checks that they form a range; the
 * result carries either both numbers or a text for the user.
 */
#include "reports/f_rango_de_periodos.h"

#include "app/globals.h"
#include "db/Transaction.h"

#include <optional>

namespace {

// A monthly period's place in the books, or nothing.
std::optional<std::int64_t> orden_del_periodo(const QString& periodo)
{
    rt::Transaction* tr = qz::transaccion();
    std::int64_t orden = 0;
    // A failed query and a period the company does not have look the same here, and both are told
    // as a missing period.
    if (!tr || periodo.isEmpty()
        || tr->select_into(QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ? AND idf_empresa = ?"),
                           {periodo, qz::gs_empresa}, {orden})
               != 0)
        return std::nullopt;
    return orden;
}

} // namespace

RangoDePeriodos f_rango_de_periodos(const QString& periodo_inicio, const QString& periodo_final)
{
    RangoDePeriodos r;
    const auto desde = orden_del_periodo(periodo_inicio);
    const auto hasta = orden_del_periodo(periodo_final);
    // On a problem `desde` and `hasta` stay 0, so `problema` has to be looked at first. Equal ends
    // pass.
    if (!desde)
        r.problema = QStringLiteral("Falta el periodo inicial");
    else if (!hasta)
        r.problema = QStringLiteral("Falta el periodo final");
    else if (*desde > *hasta)
        r.problema = QStringLiteral("El periodo inicial es posterior al final");
    else {
        r.desde = *desde;
        r.hasta = *hasta;
    }
    return r;
}
