/*
 * Counts the lines a company has on summary accounts. The company's mask is read first and turned
 * into a number of levels, which the counting query uses to recognise accounts above the last
 * level. A failure in either read gives nothing, so it cannot be mistaken for a count of 0.
 */
#include "checks/f_operaciones_en_cuentas_totalizadoras.h"

#include "app/globals.h"
#include "checks/f_valor_de_mascara.h"
#include "checks/qz_contar_filas.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

#include <algorithm>
#include <limits>

std::optional<std::int32_t> f_operaciones_en_cuentas_totalizadoras(const QString& empresa)
{
    // The mask is read before qz_contar_filas makes its own check of the connection, so it is
    // checked here too.
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    QString mascara;
    const int codigo =
        tr->select_into(QStringLiteral("SELECT mascara_cuenta FROM empresas WHERE id_empresa = ?"), {empresa}, {mascara});
    if (codigo == -1) {
        rt::log_error(QStringLiteral("Conteo de cuentas totalizadoras: %1").arg(tr->sql_err_text()));
        return std::nullopt;
    }
    // Without the company there is no mask and no line of it either: the count is 0.
    const std::int16_t niveles = f_valor_de_mascara(mascara);
    // From the accounts' side: the company's summary accounts seldom have lines, and a line on
    // another company's account is only looked at in the documents whose totals count one.
    const QString totalizadora = QStringLiteral(
        "(c.totalizadora = 'S' OR c.nivel < ? "
        "OR EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable))");
    // The two halves cannot count a line twice: the first wants the account's company equal to the
    // document's, the second wants them different. Each half has its own COALESCE, since one null
    // SUM would make the whole addition null. The condition put in for %1 carries a "?" of its
    // own, so the values follow the text: company and levels for the first half, levels and
    // company for the second.
    const auto cuenta = qz_contar_filas(
        QStringLiteral("SELECT "
                       "COALESCE((SELECT SUM((SELECT COUNT(*) FROM detalles_de_documentos l "
                       "             WHERE l.idf_cuenta_contable = c.id_cuenta_contable "
                       "             AND (SELECT d.idf_empresa FROM documentos_contables d "
                       "                  WHERE d.id_documento_contable = l.idf_documento_contable) = c.idf_empresa)) "
                       " FROM cuentas_contables c WHERE c.idf_empresa = ? AND %1), 0) + "
                       "COALESCE((SELECT SUM((SELECT COUNT(*) FROM detalles_de_documentos l "
                       "             JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                       "             WHERE l.idf_documento_contable = r.idf_documento_contable "
                       "             AND c.idf_empresa <> r.empresa_del_documento AND %1)) "
                       " FROM resumenes_de_documentos r WHERE r.empresa_del_documento = ? AND r.lineas_con_cuenta_ajena >= 1 "
                       " PLAN (r INDEX (ix_resumenes_cuentas_ajenas))), 0) "
                       "FROM rdb$database")
            .arg(totalizadora),
        {empresa, niveles, niveles, empresa});
    if (!cuenta)
        return std::nullopt;
    // A larger count is held at the greatest 32-bit value instead of wrapping.
    return std::int32_t(std::min<std::int64_t>(*cuenta, std::numeric_limits<std::int32_t>::max()));
}

RT_REGISTER_FUNCTION(f_operaciones_en_cuentas_totalizadoras);
