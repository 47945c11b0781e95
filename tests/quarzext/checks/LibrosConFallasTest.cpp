/*
 * Builds one company with known faults beside the two healthy ones and confirms that the checks,
 * and independent SQL queries, find what was planted. libros_con_fallas() writes the books and
 * returns the keys of the faulty rows, which the test compares with what each query answers, so
 * that a right count on the wrong row still fails. The books are committed before any check,
 * because the unbalanced flag depends on it. The correction of the NITs comes last, since it
 * changes data that the earlier comparisons read.
 */
#include "LibrosDePrueba.h"

#include "checks/f_documentos_con_sucursal_ajena.h"
#include "checks/f_hay_documentos_descuadrados.h"
#include "checks/f_operaciones_con_cuenta_error.h"
#include "checks/f_operaciones_en_cuentas_totalizadoras.h"
#include "checks/f_patron_de_niveles.h"
#include "checks/f_saldos_guardados_errados.h"
#include "checks/f_tipos_de_documento_con_cuenta_bancaria_ajena.h"
#include "checks/f_tipos_de_documento_con_sucursal_ajena.h"
#include "corrections/f_corregir_nits_con_cr.h"
#include "db/Statement.h"
#include "support/quarzext/libros_con_fallas.h"
#include "text/f_nit_valido.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The rows a query answers, each row's columns joined by "|".
QStringList filas(rt::Transaction& tr, const QString& sql, const rt::Args& valores, int columnas = 1)
{
    // The open error is reported with its SQL and the rows read so far are returned, so a broken
    // query shows up twice: here and in the caller's comparison.
    QStringList r;
    rt::Statement s(tr, sql);
    EXPECT_EQ(s.open(valores), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    QString a, b;
    // Any value of columnas other than 1 reads two columns, so the query must select exactly one
    // or two. Numbers arrive as text too, which is why the results can be compared with strings
    // such as "4|4".
    while ((columnas == 1 ? s.fetch({a}) : s.fetch({a, b})) == 0)
        r << (columnas == 1 ? a : a + u'|' + b);
    return r;
}

} // namespace

// The program's own checks find in the faulty books exactly what was planted there, and in
// the demo books beside them nothing at all.
TEST(LibrosConFallas, LasComprobacionesVenCadaFallaUnaVez)
{
    LibrosDePrueba libros;
    const LibrosConFallas f = libros_con_fallas(libros.tr());
    ASSERT_FALSE(f.empresa.isEmpty());
    ASSERT_EQ(libros.tr().commit(), 0) << "the unbalanced flag is set as the lines are committed";
    const QString patron = QStringLiteral("1-2-33-44-555"); // #.#.##.##.###

    // The result is optional: a null, from a check that could not run, is not equal to true and
    // fails.
    EXPECT_EQ(f_hay_documentos_descuadrados(f.empresa), true);
    // The check above says only that some document is unbalanced; this names it and shows that
    // there is no second one.
    EXPECT_EQ(filas(libros.tr(), QStringLiteral("SELECT idf_documento_contable FROM resumenes_de_documentos "
                                                "WHERE empresa_del_documento = ? AND descuadrado = 'S'"),
                    {f.empresa}),
              QStringList{f.descuadrado});
    EXPECT_EQ(f_operaciones_en_cuentas_totalizadoras(f.empresa), 1);
    // One account breaks the pattern; the demo company and the other one are held to the same
    // pattern further down and must give 0.
    EXPECT_EQ(f_patron_de_niveles(f.empresa, patron), 1);
    // Nothing else: no line or type or document points into another company.
    EXPECT_EQ(f_operaciones_con_cuenta_error(f.empresa), 0);
    EXPECT_EQ(f_documentos_con_sucursal_ajena(f.empresa), 0);
    EXPECT_EQ(f_tipos_de_documento_con_sucursal_ajena(f.empresa), 0);
    EXPECT_EQ(f_tipos_de_documento_con_cuenta_bancaria_ajena(f.empresa), 0);

    // The healthy companies share the tables with the faulty one, so a check that forgot its
    // company filter would count the planted faults here.
    for (const QString& limpia : {libros.a, libros.b}) {
        EXPECT_EQ(f_hay_documentos_descuadrados(limpia), false);
        EXPECT_EQ(f_operaciones_en_cuentas_totalizadoras(limpia), 0);
        EXPECT_EQ(f_patron_de_niveles(limpia, patron), 0);
    }

    // The NIT check of the windows and the database's agree on the three bad NITs, wherever
    // a NIT is kept; a carriage return alone does not make a NIT bad.
    const QString nits = QStringLiteral("SELECT nit FROM clientes_y_proveedores WHERE idf_empresa = ? "
                                        "UNION ALL SELECT nit FROM documentos_contables WHERE idf_empresa = ? AND nit IS NOT NULL");
    // A set, because the union keeps repeats: a bad NIT on both a customer and a document is still
    // one bad NIT. The query has two company markers, hence the key given twice.
    QSet<QString> malos;
    for (const QString& nit : filas(libros.tr(), nits, {f.empresa, f.empresa})) {
        if (!f_nit_valido(nit))
            malos << nit;
    }
    EXPECT_EQ(malos, QSet<QString>(f.nits_malos.cbegin(), f.nits_malos.cend()));
    // The same query becomes the inner table, so the function in the database judges exactly the
    // NITs that f_nit_valido judged above. Both sides are compared as sets because neither order
    // nor repeats are fixed.
    const QStringList en_la_base = filas(
        libros.tr(), QStringLiteral("SELECT nit FROM (") + nits + QStringLiteral(") WHERE fn_nit_valido(nit) = 'N'"), {f.empresa, f.empresa});
    EXPECT_EQ(QSet<QString>(en_la_base.cbegin(), en_la_base.cend()), malos);
    for (const QString& limpia : {libros.a, libros.b}) {
        EXPECT_EQ(libros.numero(QStringLiteral("SELECT COUNT(*) FROM (") + nits + QStringLiteral(") WHERE fn_nit_valido(nit) = 'N'"),
                                {limpia, limpia}),
                  0);
    }

    // The chart: one account whose parent is missing, one detail account with accounts below it.
    EXPECT_EQ(filas(libros.tr(), QStringLiteral("SELECT c.id_cuenta_contable FROM cuentas_contables c LEFT JOIN cuentas_contables p "
                                                "ON p.id_cuenta_contable = c.idf_cuenta_padre WHERE c.idf_empresa = ? AND c.nivel > 1 "
                                                "AND (p.id_cuenta_contable IS NULL OR c.cuenta NOT STARTING WITH p.cuenta || '.')"),
                    {f.empresa}),
              QStringList{f.huerfana});
    // The account's own flag says that it takes entries while other accounts name it as their
    // parent. Only the flag and the parent key are compared, not the level or the number.
    EXPECT_EQ(filas(libros.tr(), QStringLiteral("SELECT c.id_cuenta_contable FROM cuentas_contables c WHERE c.idf_empresa = ? "
                                                "AND c.totalizadora = 'N' AND EXISTS (SELECT 1 FROM cuentas_contables h "
                                                "WHERE h.idf_cuenta_padre = c.id_cuenta_contable)"),
                    {f.empresa}),
              QStringList{f.detalle_con_hijas});

    // The numbered type: the gaps after 3 and after 6, and one number that is not a number.
    EXPECT_EQ(filas(libros.tr(), QStringLiteral("SELECT anterior + 1, numero - 1 FROM (SELECT CAST(numero AS INTEGER) numero, "
                                                "LAG(CAST(numero AS INTEGER)) OVER (ORDER BY CAST(numero AS INTEGER)) anterior "
                                                "FROM documentos_contables WHERE idf_tipo_de_documento = ? AND numero SIMILAR TO '[0-9]+') "
                                                "WHERE numero - anterior > 1"),
                    {f.tipo_numerado}, 2),
              (QStringList{QStringLiteral("4|4"), QStringLiteral("7|8")}));
    // In the query above, 3 followed by 5 gives "4|4" and 6 followed by 9 gives "7|8". Its SIMILAR
    // TO filter keeps out the number counted here, which could not be cast to an integer.
    EXPECT_EQ(libros.numero(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_tipo_de_documento = ? "
                                           "AND numero NOT SIMILAR TO '[0-9]+'"),
                            {f.tipo_numerado}),
              1);

    // The document written after the close: the closed year no longer ends with its income
    // and expense accounts at zero, and the stored balances disagree with the lines from its
    // period on, on its two accounts only.
    EXPECT_EQ(filas(libros.tr(), QStringLiteral("SELECT a.ano FROM periodos_anuales a WHERE a.idf_empresa = ? AND "
                                                "(SELECT COALESCE(SUM(l.debe - l.haber), 0) FROM detalles_de_documentos l "
                                                " JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                                " JOIN periodos_mensuales m ON m.id_periodo_mensual = d.idf_periodo_mensual "
                                                " JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                                " JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta "
                                                " WHERE m.idf_periodo_anual = a.id_periodo_anual AND t.estado_financiero = 'R' "
                                                " AND EXISTS (SELECT 1 FROM periodos_mensuales u WHERE u.idf_periodo_anual = a.id_periodo_anual "
                                                "   AND u.correlativo = 12 AND u.periodo_abierto = 'N')) <> 0"),
                    {f.empresa}),
              QStringList{QString::number(f.ano_cerrado)});
    // Each stored balance is compared with the sum of debit less credit over all the account's
    // lines up to that period. A late document throws off its own period and those after it, so
    // MIN keeps the first wrong period of each account and leaves one row per account.
    const QStringList desiguales = filas(
        libros.tr(), QStringLiteral("SELECT DISTINCT c.cuenta, MIN(p.orden) FROM saldos_de_cuentas s "
                                    "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = s.idf_periodo_mensual "
                                    "JOIN cuentas_contables c ON c.id_cuenta_contable = s.idf_cuenta_contable "
                                    "WHERE s.idf_empresa = ? AND s.saldo <> (SELECT COALESCE(SUM(l.debe - l.haber), 0) "
                                    "  FROM detalles_de_documentos l JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                    "  JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual "
                                    "  WHERE l.idf_cuenta_contable = s.idf_cuenta_contable AND o.orden <= p.orden) GROUP BY 1 ORDER BY 1"),
        {f.empresa}, 2);
    // The place of the planted document's period in the overall order, as text, so that it can be
    // joined to the account numbers in the form filas() returns.
    const QString junio = libros.llave(QStringLiteral("SELECT CAST(p.orden AS VARCHAR(20)) FROM documentos_contables d "
                                                      "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                                      "WHERE d.id_documento_contable = ?"),
                                       {f.en_periodo_cerrado});
    // Comparing the whole list also shows that no third account is wrong.
    EXPECT_EQ(desiguales, (QStringList{QStringLiteral("1.1.01.01.002|") + junio, QStringLiteral("6.1.02.01.001|") + junio}));
    // The query above adds up lines from the beginning, so it finds later periods wrong too. The
    // check counts stored rows against the balance stored before them, and only the two June rows
    // break that chain.
    EXPECT_EQ(f_saldos_guardados_errados(f.empresa), 2) << "June's two accounts; July starts from June's stored balances";
    for (const QString& limpia : {libros.a, libros.b})
        EXPECT_EQ(f_saldos_guardados_errados(limpia), 0);

    // The support department's correction takes out the carriage return and nothing else.
    EXPECT_EQ(f_corregir_nits_con_cr(), 1);
    // The carriage return is the last character, so chopped(1) gives the NIT as it must stand
    // after the correction.
    EXPECT_EQ(libros.numero(QStringLiteral("SELECT COUNT(*) FROM clientes_y_proveedores WHERE nit = ?"), {f.nit_con_salto.chopped(1)}), 1);
    // No company filter: none may be left anywhere in the table.
    EXPECT_EQ(libros.numero(QStringLiteral("SELECT COUNT(*) FROM clientes_y_proveedores WHERE POSITION(ASCII_CHAR(13) IN nit) > 0")), 0);
}
