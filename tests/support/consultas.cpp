/*
 * Reads single values by SQL and checks that figures stored in the accounting tables agree with
 * the documents they come from. The checks go through numero_de() and count disagreements, so 0
 * means that all is consistent. A failed query is recorded as a test failure with its SQL and
 * error text, and the test goes on. The queries run on the caller's transaction and so see its
 * uncommitted changes.
 */
#include "support/consultas.h"

#include "db/Transaction.h"

#include <gtest/gtest.h>

std::int64_t numero_de(rt::Transaction& tr, const QString& sql, const rt::Args& args)
{
    // Starts at -1, which no COUNT can give, rather than at 0, which the checks below use for "no
    // differences".
    std::int64_t n = -1;
    EXPECT_EQ(tr.select_into(sql, args, {n}), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    return n;
}

QString texto_de(rt::Transaction& tr, const QString& sql, const rt::Args& args)
{
    QString t;
    EXPECT_EQ(tr.select_into(sql, args, {t}), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    return t;
}

// Adds two counts: documents that disagree with their row in creditos_pendientes_cxx, and rows
// there whose document does not exist. The LEFT JOIN keeps documents without a row; their
// p.lado_cxx is NULL, which is right only when fn_credito_pendiente_cxx() gives NULL too. IS
// DISTINCT FROM is needed because a plain <> against NULL is unknown and would hide the row.
// rdb$database holds one row, so the outer SELECT returns the sum once.
std::int64_t creditos_pendientes_errados(rt::Transaction& tr)
{
    return numero_de(tr, QStringLiteral("SELECT (SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t "
                                        "        ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                        "        LEFT JOIN creditos_pendientes_cxx p ON p.idf_documento_contable = d.id_documento_contable "
                                        "        WHERE p.lado_cxx IS DISTINCT FROM fn_credito_pendiente_cxx(t.efecto_cxx, t.lado_cxx, "
                                        "              d.estado_del_documento, d.idf_documento_revertido, d.valor, d.monto_aplicado_cxp, "
                                        "              d.monto_aplicado_cxc) "
                                        "           OR p.empresa_del_documento IS DISTINCT FROM IIF(p.lado_cxx IS NULL, NULL, d.idf_empresa)) "
                                        "     + (SELECT COUNT(*) FROM creditos_pendientes_cxx p WHERE NOT EXISTS "
                                        "        (SELECT 1 FROM documentos_contables d WHERE d.id_documento_contable = p.idf_documento_contable)) "
                                        "FROM rdb$database"));
}

// Sets the lines of documents in state 'A' against the stored movements, settled and pending, with
// the stored ones negated, so each group must add up to zero. Debits of 100 and 50 give 150 and 2
// lines; stored rows of 120 and 30, one line each, cancel them. Without the 30, the group keeps 30
// and 1 line and is counted. UNION ALL matters, since UNION would merge equal rows. The line count
// catches a missing line whose amounts are zero or offset by another.
std::int64_t movimientos_errados(rt::Transaction& tr)
{
    return numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM ("
                                        "  SELECT x.periodo FROM ("
                                        "    SELECT d.idf_periodo_mensual AS periodo, dd.idf_cuenta_contable AS cuenta, "
                                        "           COALESCE(d.idf_origen_de_documento, '') AS origen, COALESCE(d.idf_sucursal, '') AS sucursal, "
                                        "           d.idf_tipo_de_documento AS tipo, dd.debe, dd.haber, 1 AS lineas "
                                        "    FROM documentos_contables d "
                                        "    JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                                        "    WHERE d.estado_del_documento = 'A' AND dd.idf_empresa = d.idf_empresa "
                                        "    UNION ALL SELECT idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, -debe, -haber, -lineas "
                                        "    FROM movimientos_de_periodos "
                                        "    UNION ALL SELECT idf_periodo_mensual, idf_cuenta_contable, origen, sucursal, tipo, -debe, -haber, -lineas "
                                        "    FROM movimientos_pendientes) x "
                                        "  GROUP BY x.periodo, x.cuenta, x.origen, x.sucursal, x.tipo HAVING SUM(x.debe) <> 0 OR SUM(x.haber) <> 0 OR SUM(x.lineas) <> 0)"));
}

// Compares three stored columns of each document with the applications made to it by documents in
// state 'A': the sum of valor_base, the number marked as sobreaplicacion 'S', and the latest date.
// The tests are joined by OR, so a document wrong in several ways counts once. The date test looks
// for an application later than the stored date, or for any application when that date is NULL.
// The second count adds applications whose cuenta_en_saldo is not 'S' for a document in state 'A'
// and 'N' otherwise.
std::int64_t aplicado_activo_errado(rt::Transaction& tr)
{
    return numero_de(
        tr, QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM documentos_contables d "
                "        WHERE COALESCE(d.aplicado_activo_cxx, 0) <> "
                "              (SELECT COALESCE(SUM(a.valor_base), 0) FROM aplicaciones_de_documentos a "
                "               JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
                "               WHERE a.idf_documento_aplicado = d.id_documento_contable AND c.estado_del_documento = 'A') "
                "           OR COALESCE(d.sobreaplicaciones_activas_cxx, 0) <> "
                "              (SELECT COUNT(*) FROM aplicaciones_de_documentos a "
                "               JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
                "               WHERE a.idf_documento_aplicado = d.id_documento_contable AND c.estado_del_documento = 'A' "
                "                 AND a.sobreaplicacion = 'S') "
                "           OR EXISTS (SELECT 1 FROM aplicaciones_de_documentos a "
                "               JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
                "               WHERE a.idf_documento_aplicado = d.id_documento_contable AND c.estado_del_documento = 'A' "
                "                 AND (d.ultima_aplicacion_activa_cxx IS NULL OR a.fecha > d.ultima_aplicacion_activa_cxx))) "
                "     + (SELECT COUNT(*) FROM aplicaciones_de_documentos a "
                "        JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
                "        WHERE a.cuenta_en_saldo IS DISTINCT FROM IIF(c.estado_del_documento = 'A', 'S', 'N')) "
                "FROM rdb$database"));
}

// A document's applied amount covers both roles: valor_base of the applications it receives plus
// valor of those it makes. If it receives 60 and 40 and makes one of 25, its cxc and cxp amounts
// must add up to 125. Each SUM has its own COALESCE because a sum over no rows is NULL and would
// make the whole total NULL. Unlike aplicado_activo_errado(), this counts applications whatever
// the state of their document, and only for the given empresa.
std::int64_t aplicado_errado(rt::Transaction& tr, const QString& empresa)
{
    return numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables g WHERE g.idf_empresa = ? "
                                        "AND g.monto_aplicado_cxc + g.monto_aplicado_cxp <> COALESCE((SELECT SUM(a.valor_base) "
                                        "FROM aplicaciones_de_documentos a WHERE a.idf_documento_aplicado = g.id_documento_contable), 0) "
                                        "+ COALESCE((SELECT SUM(a.valor) FROM aplicaciones_de_documentos a "
                                        "WHERE a.idf_documento_contable = g.id_documento_contable), 0)"),
                     {empresa});
}
