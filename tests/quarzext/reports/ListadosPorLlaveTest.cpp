/*
 * Plants awkward rows in a set of books and then checks that reports still give the rows expected
 * of them. Control runs the same way in the tests: the fixture's SetUp reverses a bank document,
 * the test picks documents by fixed rules, changes them and commits, and then hands a report's
 * name and a hash of values to an inherited comparison. comparar sets the report against an older
 * SQL text, comparar_con_el_lector against the report's own SQL, and one test searches the rows
 * from filas by itself. The tests and helpers share the transaction of conexion_, and the four
 * helpers that pick types, branches, accounts and banks commit it before they return, so edits
 * still pending at such a call are committed with it.
 */
#include "ReversionPorLaVentana.h"
#include "LibrosComparados.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <tuple>

namespace {

// The listings that read their documents by key, a day or a bank's documents at a time, give
// row by row and value by value what their texts gave when they sorted every line of the range:
// with a voided document, and a bank document reversed in the next month (the reversal is a
// document of its own in the books, on its own date). So do the small taxpayer's books, which
// sum each period's tax as its sales go out instead of reading them again.
class ListadosPorLlaveTest : public LibrosComparados {
protected:
    // Runs before each test body. The base prepares the books first, and then a bank document of
    // period 5 is reversed on 10 June, so the ranges used later, periods 1 to 13 and 4 to 7, hold
    // both the original and its reversal.
    void SetUp() override
    {
        LibrosComparados::SetUp();
        // A fatal assertion in the base's SetUp only returns from that function, not from this
        // one. Without this check the lines below would go on to use a connection and keys that
        // may not have been prepared.
        if (HasFatalFailure())
            return;
        rt::Transaction& tr = *conexion_->transaction();
        rt::Value documento;
        // The order by date and then by key makes the choice the same on each run, even with
        // several documents on one day. Reversals are left out, so what gets reversed is an
        // original that is still active.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d "
                                                "JOIN cuentas_bancarias b ON b.id_cuentabancaria = d.idf_cuentabancaria "
                                                "WHERE d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' "
                                                "AND d.idf_documento_revertido IS NULL ORDER BY d.fecha, d.id_documento_contable"),
                                 {periodo(ano_, 5)}, {documento}),
                  0);
        // A null key means that no document met the conditions. Stopping here gives a clear
        // failure at the cause instead of a reversal asked for with an empty key.
        ASSERT_FALSE(documento.is_null());
        revertir_por_la_ventana(tr, documento.to_string(), QDate(ano_, 6, 10));
        rt::Value revertido;
        // The reversal is found by its link back to the original, so the count proves that a new
        // document was written and not just that the call returned. Exactly one is expected: none
        // would leave the tests without their case, and two would change the sums.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_documento_revertido = ?"),
                                 {documento}, {revertido}),
                  0);
        ASSERT_EQ(revertido.int_or(0), 1) << "the reversal is in the books";
        tr.commit();
    }

    // The document type with the most documents, of one side ("P" or "C") or of any.
    rt::Value tipo_de_documento(const rt::Value& lado = rt::Value())
    {
        // Counts documents by type and takes the first, with ties settled by the type's key, so
        // two calls on the same data give the same type. A null side lets types of any side in.
        // The checks are EXPECT and not ASSERT because a fatal assertion can't be used in a
        // function that returns a value.
        rt::Value tipo;
        // The side goes in twice, once for the null test and once for the comparison. The cast
        // gives the first of these parameters a type, which a bare marker tested for null lacks.
        // With "P" the null test fails and the types must match the side; with null it holds and
        // the match no longer matters.
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT FIRST 1 d.idf_tipo_de_documento FROM documentos_contables d "
                                     "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                     "WHERE d.idf_empresa = ? AND (CAST(? AS CHAR(1)) IS NULL OR t.lado_cxx = ?) "
                                     "GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
                      {empresa_, lado, lado}, {tipo}),
                  0);
        // Ends the transaction that the whole test shares, not one of this helper's own. A caller
        // in the middle of its edits has them committed here, so it should call this only once
        // they are complete or before they begin.
        conexion_->transaction()->commit();
        return tipo;
    }

    // The branches with sales in periods [desde, hasta] (by their order).
    QList<rt::Value> sucursales(int desde, int hasta)
    {
        // The bounds are the year times 100 plus the period's number: for 2024 and periods 4 to 7
        // a caller passes 202404 and 202407. Numbers built this way grow with time, so one BETWEEN
        // is enough, even for a range up to period 13.
        rt::Transaction& tr = *conexion_->transaction();
        QList<rt::Value> out;
        // Documents without a branch are left out here, since the caller puts a null value of its
        // own at the head of the list. No order is asked for: each branch is compared by itself,
        // so their sequence has no effect on the result.
        rt::Statement st(tr, QStringLiteral("SELECT DISTINCT idf_sucursal FROM v_iva_de_documentos WHERE idf_empresa = ? "
                                            "AND libro = 'V' AND orden BETWEEN ? AND ? AND idf_sucursal IS NOT NULL"));
        EXPECT_EQ(st.open({empresa_, desde, hasta}), 0) << tr.sql_err_text().toStdString();
        QList<rt::Value> fila;
        // A result of 0 from fetch means that a row was read into fila, and another value ends the
        // loop. The query has one column, so the value at index 0 is the whole row.
        while (st.fetch(fila) == 0)
            out << fila.value(0);
        tr.commit();
        return out;
    }

    // Accounts to list one at a time: the one with the most lines (a share of each month that
    // reads its first month through the documents), the account above it with all below it, and
    // of those with lines in most months the one with the fewest (read through the accounts'
    // index alone).
    QList<rt::Value> cuentas()
    {
        rt::Transaction& tr = *conexion_->transaction();
        // One text serves both searches, with %1 filled by DESC for the busiest account and ASC
        // for the quietest. The HAVING clause asks for lines in at least ten different periods, so
        // the quiet account still has something to show along the year. Equal counts are settled
        // by the account's code, which keeps the choice repeatable.
        const QString por_lineas = QStringLiteral("SELECT FIRST 1 c.cuenta FROM detalles_de_documentos dd JOIN cuentas_contables c "
                                                  "ON c.id_cuenta_contable = dd.idf_cuenta_contable JOIN documentos_contables d "
                                                  "ON d.id_documento_contable = dd.idf_documento_contable WHERE dd.idf_empresa = ? "
                                                  "GROUP BY c.cuenta HAVING COUNT(DISTINCT d.idf_periodo_mensual) >= 10 "
                                                  "ORDER BY COUNT(*) %1, c.cuenta");
        rt::Value mas, menos, arriba;
        EXPECT_EQ(tr.select_into(por_lineas.arg(QStringLiteral("DESC")), {empresa_}, {mas}), 0) << tr.sql_err_text().toStdString();
        EXPECT_EQ(tr.select_into(por_lineas.arg(QStringLiteral("ASC")), {empresa_}, {menos}), 0) << tr.sql_err_text().toStdString();
        // Climbs one step in the chart of accounts, from the busiest account to its parent. The
        // inner join gives a row only if that account has a parent, so the books must keep their
        // busiest account below another one.
        EXPECT_EQ(tr.select_into(QStringLiteral("SELECT p.cuenta FROM cuentas_contables c JOIN cuentas_contables p "
                                                "ON p.id_cuenta_contable = c.idf_cuenta_padre WHERE c.idf_empresa = ? AND c.cuenta = ?"),
                                 {empresa_, mas}, {arriba}),
                  0);
        tr.commit();
        // The order is part of the contract: the first test takes index 0 as the busiest account
        // when it moves documents to other dates. Put another account first and those moved
        // documents would no longer belong to the account they are meant to exercise.
        return {mas, arriba, menos};
    }

    // The bank accounts with documents in the year.
    QList<rt::Value> bancos(int ano)
    {
        rt::Transaction& tr = *conexion_->transaction();
        QList<rt::Value> out;
        // The year is taken from the document's period and not from its date. A document of
        // February that a test has moved to the December before still counts for its own year, so
        // moving dates doesn't change which banks are listed.
        rt::Statement st(tr, QStringLiteral("SELECT DISTINCT d.idf_cuentabancaria FROM documentos_contables d "
                                            "JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual "
                                            "JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual "
                                            "WHERE pa.idf_empresa = ? AND pa.ano = ? AND d.idf_cuentabancaria IS NOT NULL"));
        EXPECT_EQ(st.open({empresa_, ano}), 0) << tr.sql_err_text().toStdString();
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0)
            out << fila.value(0);
        tr.commit();
        // An empty list would make the loops over banks run no comparisons at all and pass without
        // having tested anything. It would also make value(0), which some callers use, a null key.
        EXPECT_FALSE(out.isEmpty());
        return out;
    }
};

// All the edits come before the first comparison, so each listing meets all the odd cases at once.
// Each group of edits is committed before the next begins, and the groups that follow choose their
// documents from what the earlier ones left. The comparisons only read, and go through the ranges
// with one hash of values that the inner loops keep changing.
TEST_P(ListadosPorLlaveTest, EachListingGivesTheRowsOfItsFormerText)
{
    // A year with a small taxpayer's rate of its own; the others take 5 %.
    ASSERT_EQ(conexion_->transaction()->execute(QStringLiteral("UPDATE periodos_anuales SET tasa_pequeno_contribuyente = 4.25 "
                                                               "WHERE idf_empresa = ? AND ano = ?"),
                                                {empresa_, ano_}),
              0);
    // Only the year ano_ gets the rate of 4.25. For the generated books the year before is
    // compared too, so there the small taxpayer's listings must take the rate from each year and
    // can't use one for all.
    ASSERT_EQ(conexion_->transaction()->commit(), 0);
    // Documents on the busiest account and on a bank's dated outside their periods, across the
    // ranges' first dates: a March one in May, an August one in March, a February one in the
    // December before.
    const QList<rt::Value> de_una_cuenta = cuentas();
    rt::Value del_banco;
    // Goes from the first bank to the account that stands for it in the accounting, since the
    // documents below are looked for by the account of their lines. The call to bancos also
    // commits, with nothing pending at this point.
    ASSERT_EQ(conexion_->transaction()->select_into(QStringLiteral("SELECT c.cuenta FROM cuentas_bancarias b JOIN cuentas_contables c "
                                                                   "ON c.id_cuenta_contable = b.idf_cuenta_contable "
                                                                   "WHERE b.id_cuentabancaria = ?"),
                                                    {bancos(ano_).value(0)}, {del_banco}),
              0);
    // Each entry gives the period of the document, its new date, and 0 for the busiest account or
    // 1 for the bank's. With the first entry a document of period 3 is dated 10 May: by date it
    // belongs in the range from April to July, by period it doesn't. The third is of period 2 but
    // dated before 1 January, so it lies within the year by period and outside it by date.
    for (const auto& [mes, fecha, cuenta] : {std::tuple{3, QDate(ano_, 5, 10), 0}, std::tuple{8, QDate(ano_, 3, 20), 0},
                                             std::tuple{2, QDate(ano_ - 1, 12, 15), 0}, std::tuple{3, QDate(ano_, 4, 2), 1},
                                             std::tuple{8, QDate(ano_, 2, 27), 1}}) {
        rt::Transaction& tr = *conexion_->transaction();
        // Only the date changes and the period stays, which is what sets the two apart. Taking the
        // highest key picks a single document out of the active ones that have a line on the
        // account, whatever the number of lines it has there.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = ? WHERE id_documento_contable = "
                                            "(SELECT MAX(d.id_documento_contable) FROM documentos_contables d "
                                            "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                                            "JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable "
                                            "WHERE d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' AND c.cuenta = ?)"),
                             {fecha, periodo(ano_, mes), cuenta ? del_banco : de_una_cuenta.value(0)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }
    // Sales dated outside their periods, which the summaries by date read by their dates: a May
    // one in July, an April one on the first of April's range in March, a January one in the
    // December before.
    for (const auto& [mes, fecha] : {std::pair{5, QDate(ano_, 7, 31)}, std::pair{4, QDate(ano_, 3, 1)},
                                     std::pair{1, QDate(ano_ - 1, 12, 31)}}) {
        rt::Transaction& tr = *conexion_->transaction();
        // The new dates sit at the ranges' edges. 31 July is the last day of the range that ends
        // in period 7, so a sale of May must still count on it. 31 December is the day just before
        // the year's range opens, so a sale of period 1 falls out when the reading goes by date.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET fecha = ? WHERE id_documento_contable = "
                                            "(SELECT MAX(d.id_documento_contable) FROM documentos_contables d JOIN tipos_de_documento t "
                                            "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_periodo_mensual = ? "
                                            "AND t.libro = 'V' AND d.estado_del_documento = 'A')"),
                             {fecha, periodo(ano_, mes)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }
    // Sales with ISR withheld, with IVA withheld, and with both, in the ranges (one voided).
    for (const auto& [mes, isr, iva, estado] : {std::tuple{2, 150, 0, "A"}, std::tuple{5, 0, 80, "A"}, std::tuple{5, 90, 45, "A"},
                                                std::tuple{5, 10, 10, "N"}}) {
        rt::Transaction& tr = *conexion_->transaction();
        // The search asks for both withholdings at zero, and that is what moves it on from one
        // round to the next. The three rounds for May take three different sales: once the first
        // has 80 of IVA it no longer qualifies, the next gets 90 and 45, and the third, which is
        // voided, gets 10 and 10. An entry with both amounts at zero would break this, as the
        // following round would find the same sale again.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET retencion_isr = ?, retencion_iva = ?, "
                                            "constancia_retencion_isr = 'ISR-' || secuencia_mes_fiscal, estado_del_documento = ? "
                                            "WHERE id_documento_contable = (SELECT MIN(d.id_documento_contable) FROM documentos_contables d "
                                            "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                            "WHERE d.idf_periodo_mensual = ? AND t.libro = 'V' AND d.retencion_isr = 0 "
                                            "AND d.retencion_iva = 0)"),
                             {isr, iva, QString::fromLatin1(estado), periodo(ano_, mes)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }
    // A sale and a purchase without a branch, whose types then have none either: they stand
    // under no branch, the others of their types under their own.
    {
        rt::Transaction& tr = *conexion_->transaction();
        // Takes one sale and one purchase of period 3. The condition that the branch is not null
        // makes sure that the document chosen had a branch to lose.
        for (const char* libro : {"V", "C"})
            ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET idf_sucursal = NULL WHERE id_documento_contable = "
                                                "(SELECT MIN(d.id_documento_contable) FROM documentos_contables d JOIN tipos_de_documento t "
                                                "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_periodo_mensual = ? "
                                                "AND t.libro = ? AND d.idf_sucursal IS NOT NULL)"),
                                 {periodo(ano_, 3), QString::fromLatin1(libro)}),
                      0)
                << tr.sql_err_text().toStdString();
        // Must come after the loop, since it finds the types through documents of the month that
        // have no branch by now, the two just changed among them. Other documents of those types
        // keep their own branch, so a listing that looked only at the type's branch would place
        // them wrongly.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE tipos_de_documento SET idf_sucursal = NULL WHERE id_tipo_de_documento IN "
                                            "(SELECT d.idf_tipo_de_documento FROM documentos_contables d WHERE d.idf_periodo_mensual = ? "
                                            "AND d.idf_sucursal IS NULL)"),
                             {periodo(ano_, 3)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }
    // A voided bank document in each range's first month, which the bank's listings read apart.
    for (int mes : {1, 4}) {
        rt::Transaction& tr = *conexion_->transaction();
        // Periods 1 and 4 are where the two ranges begin. The document must be neither a reversal
        // nor reversed itself, so that the voided case and the reversal made in SetUp stay
        // separate. The call to bancos commits while the arguments are being built, before this
        // UPDATE runs, so it doesn't split the edit.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = "
                                            "(SELECT MAX(d.id_documento_contable) FROM documentos_contables d WHERE d.idf_periodo_mensual = ? "
                                            "AND d.idf_cuentabancaria = ? AND d.estado_del_documento = 'A' AND d.idf_documento_revertido IS NULL "
                                            "AND NOT EXISTS (SELECT 1 FROM documentos_contables r WHERE r.idf_documento_revertido = d.id_documento_contable))"),
                             {periodo(ano_, mes), bancos(ano_).value(0)}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.commit(), 0);
    }
    // Everyone's and one user's documents and applications by date, with an application on a
    // date without documents and someone else's applications at the year's end (the user given
    // with blanks around it, as it may be typed).
    {
        rt::Transaction& tr = *conexion_->transaction();
        // Moves an application one day ahead, onto a day when the company has no documents. If it
        // was on the 14th and nothing was issued on the 15th, the 15th then has an application and
        // no document, and a listing that takes its days from the documents alone would lose it.
        // The year is tested on the new date, so an application of 31 December isn't pushed out of
        // the year.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE aplicaciones_de_documentos SET fecha = fecha + 1 WHERE id_aplicacion_de_documento = "
                                            "(SELECT FIRST 1 a.id_aplicacion_de_documento FROM aplicaciones_de_documentos a "
                                            "WHERE a.idf_empresa = ? AND EXTRACT(YEAR FROM a.fecha + 1) = ? AND NOT EXISTS "
                                            "(SELECT 1 FROM documentos_contables d WHERE d.idf_empresa = a.idf_empresa "
                                            "AND d.fecha = a.fecha + 1) ORDER BY a.fecha, a.id_aplicacion_de_documento)"),
                             {empresa_, ano_}),
                  0)
            << tr.sql_err_text().toStdString();
        // An UPDATE whose subquery finds nothing still succeeds and changes no rows, so the return
        // code alone wouldn't show that the case is missing. The count of rows does.
        ASSERT_EQ(tr.sql_n_rows(), 1);
        rt::Value usuario;
        // Takes the user with the most documents, so that the listing for one user has enough to
        // show. Documents without a user are left out, because a null user is what the loop below
        // passes when it names nobody.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 usuario FROM documentos_contables WHERE idf_empresa = ? "
                                                "AND usuario IS NOT NULL GROUP BY 1 ORDER BY COUNT(*) DESC, 1"),
                                 {empresa_}, {usuario}),
                  0);
        // Someone else's applications from October on: the user's end there, the documents go on.
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE aplicaciones_de_documentos SET usuario = 'otra' WHERE idf_empresa = ? AND fecha >= ?"),
                             {empresa_, QDate(ano_, 10, 1)}),
                  0)
            << tr.sql_err_text().toStdString();
        // The change from October on must touch at least one application. Otherwise the user's
        // applications would not stop before his documents do, and that ending would go untested.
        ASSERT_GT(tr.sql_n_rows(), 0);
        ASSERT_EQ(tr.commit(), 0);
        // Two ranges with two users each make four comparisons. The second range, from 10 April to
        // 3 May, begins and ends inside a month and crosses a month's end, so a reading that works
        // by whole months would bring in days too many.
        for (const auto& [inicio, final_] : {std::pair{QDate(ano_, 1, 1), QDate(ano_, 12, 31)}, std::pair{QDate(ano_, 4, 10), QDate(ano_, 5, 3)}})
            for (const rt::Value& quien : {rt::Value(), rt::Value(QStringLiteral(" ") + usuario.to_string() + QStringLiteral(" "))}) {
                // The trace is added to any failure inside this scope and tells which of the
                // combinations it was. The brackets make the blanks around the user's name
                // visible.
                SCOPED_TRACE(("wr_empresas_usua_aplics_vrs_fechas " + inicio.toString(Qt::ISODate) + " usuario [" + quien.to_string() + "]")
                                 .toStdString());
                comparar(QStringLiteral("wr_empresas_usua_aplics_vrs_fechas"),
                         QStringLiteral("anterior_wr_empresas_usua_aplics_vrs_fechas.sql"),
                         {{QStringLiteral("usuario"), quien}, {QStringLiteral("fecha_inicio"), inicio}, {QStringLiteral("fecha_final"), final_}});
            }
    }
    {
        SCOPED_TRACE("wr_estadisticas_x_tipo");
        comparar(QStringLiteral("wr_estadisticas_x_tipo"), QStringLiteral("anterior_wr_estadisticas_x_tipo.sql"),
                 {{QStringLiteral("empresa"), empresa_}});
    }
    {
        SCOPED_TRACE("wr_estadisticas_todas_las_empresa");
        // No values are given, not even the company, so the rows cover what the former text covers
        // by itself, with the edits made above included.
        comparar(QStringLiteral("wr_estadisticas_todas_las_empresa"), QStringLiteral("anterior_wr_estadisticas_todas_las_empresa.sql"),
                 {});
    }
    // The year whole and a range inside it.
    for (int ano = GetParam().generados ? ano_ - 1 : ano_; ano <= ano_; ++ano) {
        // Period 13 goes beyond the twelve months, which is why the date below needs a limit. The
        // range from 4 to 7 opens in the middle of the year, with documents both before and after
        // it that must stay out or enter only in what came before.
        for (const auto& [inicio, final_] : {std::pair{1, 13}, std::pair{4, 7}}) {
            // Holds the range both as periods and as dates, because the listings ask for one or
            // the other. The last date is the first of the last month, plus a month, less a day:
            // 13 is cut to 12, and 1 December becomes 1 January and then 31 December; 7 gives 31
            // July. The hash isn't constant: the loops below add or replace keys, and what they
            // leave is still there for the comparisons that follow.
            QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                              {QStringLiteral("periodo_inicio"), periodo(ano, inicio)},
                                              {QStringLiteral("periodo_final"), periodo(ano, final_)},
                                              {QStringLiteral("fecha_inicio"), QDate(ano, inicio, 1)},
                                              {QStringLiteral("fecha_final"), QDate(ano, std::min(final_, 12), 1).addMonths(1).addDays(-1)},
                                              {QStringLiteral("cuenta_inicial"), rt::Value()},
                                              {QStringLiteral("cuenta_final"), rt::Value()}};
            const QString rango = QStringLiteral("%1 de %2 a %3").arg(ano).arg(inicio).arg(final_);
            // Pairs each report with the text it is held against. The two lists of documents, with
            // and without the suffix, must both match the same text, so a change in what one of
            // them returns makes them part ways here.
            for (const auto& [clase, anterior] : {std::pair{"wr_exportacion_tablas_dinamicas", "anterior_wr_exportacion_tablas_dinamicas.sql"},
                                                  std::pair{"wr_exportacion_tablasdinamicas_no_conta",
                                                            "anterior_wr_exportacion_tablasdinamicas_no_conta.sql"},
                                                  std::pair{"wr_listado_de_documentos_librado", "anterior_wr_listado_de_documentos.sql"},
                                                  std::pair{"wr_listado_de_documentos", "anterior_wr_listado_de_documentos.sql"},
                                                  std::pair{"wr_documentos_agrupados_tipo", "anterior_wr_documentos_agrupados_tipo.sql"}}) {
                SCOPED_TRACE(clase + (" " + rango).toStdString());
                comparar(QLatin1String(clase), QLatin1String(anterior), valores);
            }
            // The matrices of parties against months, of each side.
            for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")})
                for (const auto& [clase, anterior] : {std::pair{"wrc_compras_x_proveedor_mes", "anterior_wrc_compras_x_proveedor_mes.sql"},
                                                      std::pair{"wrc_provclie_vrs_meses_carabon",
                                                                "anterior_wrc_provclie_vrs_meses_carabon.sql"}}) {
                    SCOPED_TRACE(clase + (" " + rango + " lado " + lado).toStdString());
                    // The side isn't a key of the hash but the last argument of comparar. The same
                    // values can then serve for both sides without being changed between them.
                    comparar(QLatin1String(clase), QLatin1String(anterior), valores, lado);
                }
            // Every document type, and one.
            for (const rt::Value& tipo : {rt::Value(), tipo_de_documento()}) {
                // Runs the listing at the level kept in niveles_ and again at level 2. With two
                // choices of type, null and the busiest, that makes four comparisons for each
                // range.
                for (int nivel : {niveles_, 2}) {
                    SCOPED_TRACE(("wr_doctos_vrs_cuentas_contables " + rango + " tipo " + tipo.to_string() + " nivel " +
                                  QString::number(nivel))
                                     .toStdString());
                    // Inserting a key that is already in the hash replaces its value, so the
                    // second round doesn't keep anything of the first. After the loops the hash
                    // still holds the last type and level 2.
                    valores.insert(QStringLiteral("documento"), tipo);
                    valores.insert(QStringLiteral("nivel"), nivel);
                    comparar(QStringLiteral("wr_doctos_vrs_cuentas_contables"), QStringLiteral("anterior_cuentas_de_documentos.sql"),
                             valores);
                }
                // These three listings are about a single type, so the round with a null type
                // skips them. They use the type that the loop above has just put in the hash.
                if (!tipo.is_null()) {
                    comparar(QStringLiteral("wr_detalle_contable_de_un_tipo_de_documento"),
                             QStringLiteral("anterior_wr_detalle_contable_de_un_tipo_de_documento.sql"), valores);
                    comparar(QStringLiteral("wr_listado_de_documentos_un_tipo"),
                             QStringLiteral("anterior_wr_listado_de_documentos_un_tipo.sql"), valores);
                    comparar(QStringLiteral("wr_listado_doc_un_tipo_fechaop"),
                             QStringLiteral("anterior_wr_listado_doc_un_tipo_fechaop.sql"), valores);
                }
            }
            for (const char* clase : {"wr_iva_debito_v2", "wr_iva_credito_v4"}) {
                SCOPED_TRACE(clase + (" " + rango).toStdString());
                comparar(QLatin1String(clase), QStringLiteral("anterior_iva_libro.sql"), valores);
            }
            // The two listings of invoices in this group depend on the withholdings planted above,
            // while the others have rows from the ordinary sales. That is why the group shares one
            // loop but has an exception inside it.
            for (const auto& [clase, anterior] : {std::pair{"wr_iva_debito_resumen_diario", "anterior_iva_resumen_diario.sql"},
                                                  std::pair{"wr_iva_debito_v2_por_dia", "anterior_iva_por_dia.sql"},
                                                  std::pair{"wr_listado_facturas_por_isr", "anterior_listado_retencion_isr.sql"},
                                                  std::pair{"wr_listado_facturas_reteniva_nombre", "anterior_listado_retencion_iva.sql"},
                                                  std::pair{"wr_listado_de_documentos_combustibles", "anterior_listado_combustibles.sql"}}) {
                // Lets the two withholding listings through only for periods 1 to 13 of ano_, a
                // range that holds both the sale of February and those of May. The prefix matches
                // those two names alone; the listing of fuels begins with wr_listado_de and runs
                // for each range.
                if ((ano != ano_ || inicio != 1) && QLatin1String(clase).startsWith(QLatin1String("wr_listado_facturas")))
                    continue; // the withholdings are in the last year
                SCOPED_TRACE(clase + (" " + rango).toStdString());
                comparar(QLatin1String(clase), QLatin1String(anterior), valores);
            }
            {
                // The braces end the trace together with this comparison. Without them its text
                // would also appear in failures of the branch loop that follows.
                SCOPED_TRACE(("wr_iva_pequeno_contribuyente_v4 " + rango).toStdString());
                comparar(QStringLiteral("wr_iva_pequeno_contribuyente_v4"), QStringLiteral("anterior_pequeno_contribuyente.sql"),
                         valores);
            }
            // Begins with a null branch and goes on with the branches that had sales in the range,
            // worked out again for each range. For 2024 and 1 to 13 the bounds are 202401 and
            // 202413. A branch with sales only in January is therefore tried with the year but not
            // with April to July.
            for (const rt::Value& sucursal : QList<rt::Value>{rt::Value()} + sucursales(ano * 100 + inicio, ano * 100 + final_)) {
                SCOPED_TRACE(("wr_iva_pequeno_contribuyente_suc_v4 " + rango + " sucursal " + sucursal.to_string()).toStdString());
                valores.insert(QStringLiteral("sucursal"), sucursal);
                comparar(QStringLiteral("wr_iva_pequeno_contribuyente_suc_v4"),
                         QStringLiteral("anterior_pequeno_contribuyente_sucursal.sql"), valores);
                // The two books of a branch, debit and credit, share one former text, and the
                // daily summary and the book by day have their own. The sales and the purchase
                // planted without a branch matter here, since they must not appear under the
                // branch of others of their type.
                for (const auto& [clase, anterior] : {std::pair{"wr_iva_debito_v2_sucursal", "anterior_iva_libro_sucursal.sql"},
                                                      std::pair{"wr_iva_credito_v4_sucursal", "anterior_iva_libro_sucursal.sql"},
                                                      std::pair{"wr_iva_debito_resumen_suc", "anterior_iva_resumen_diario_sucursal.sql"},
                                                      std::pair{"wr_iva_debito_v2_sucursal_por_dia", "anterior_iva_por_dia_sucursal.sql"}}) {
                    // Traces pile up, so a failure prints this report's name together with the
                    // outer line that gives the range and the branch.
                    SCOPED_TRACE(clase);
                    comparar(QLatin1String(clase), QLatin1String(anterior), valores);
                }
            }
            // The null bank comes first and then each bank with documents in the year. Since
            // bancos goes by the document's period, the list is the same for both ranges of one
            // year.
            for (const rt::Value& banco : QList<rt::Value>{rt::Value()} + bancos(ano)) {
                SCOPED_TRACE(("wr_listado_un_periodo " + rango + " banco " + banco.to_string()).toStdString());
                valores.insert(QStringLiteral("cuentabancaria"), banco);
                comparar(QStringLiteral("wr_listado_un_periodo"), QStringLiteral("anterior_wr_listado_un_periodo.sql"), valores);
            }
            // Goes through the busiest account, its parent and the quietest, as chosen before the
            // edits. Only the first account of the range is set and the last stays null, which is
            // how these listings are asked for one account.
            for (const rt::Value& cuenta : de_una_cuenta) {
                SCOPED_TRACE(("una cuenta " + rango + " cuenta " + cuenta.to_string()).toStdString());
                valores.insert(QStringLiteral("cuenta_inicial"), cuenta);
                comparar(QStringLiteral("wr_libro_mayor_de_una_cuenta_portrait"),
                         QStringLiteral("anterior_wr_libro_mayor_de_una_cuenta_portrait.sql"), valores);
                comparar(QStringLiteral("wr_movimiento_cuenta_contable_fechas"),
                         QStringLiteral("anterior_wr_movimiento_cuenta_contable_fechas.sql"), valores);
                comparar(QStringLiteral("wr_listado_doctos_cuenta_contable"),
                         QStringLiteral("anterior_wr_listado_doctos_cuenta_contable.sql"), valores);
                comparar(QStringLiteral("wr_listado_x_cuenta_contable_periodo"),
                         QStringLiteral("anterior_wr_listado_x_cuenta_contable_periodo.sql"), valores);
            }
            // The hash still holds the last account of the loop above. Putting back the null keeps
            // the bank listings from being asked for with an account that has nothing to do with
            // them.
            valores.insert(QStringLiteral("cuenta_inicial"), rt::Value());
            // No null bank is tried here, because these four listings are about one bank at a
            // time. The first bank carries the voided documents of periods 1 and 4, and those are
            // the opening months of the two ranges.
            for (const rt::Value& banco : bancos(ano)) {
                SCOPED_TRACE(("un banco " + rango + " banco " + banco.to_string()).toStdString());
                valores.insert(QStringLiteral("cuentabancaria"), banco);
                comparar(QStringLiteral("wr_mov_cuentabancaria_periodo"), QStringLiteral("anterior_wr_mov_cuentabancaria_periodo.sql"),
                         valores);
                comparar(QStringLiteral("wr_estado_de_cuenta_bancos_portrait"),
                         QStringLiteral("anterior_wr_estado_de_cuenta_bancos_portrait.sql"), valores);
                comparar(QStringLiteral("wr_detalle_contable_de_un_banco"), QStringLiteral("anterior_wr_detalle_contable_de_un_banco.sql"),
                         valores);
                comparar(QStringLiteral("wr_listado_docs_ctabancaria_por_tipo"),
                         QStringLiteral("anterior_wr_listado_docs_ctabancaria_por_tipo.sql"), valores);
            }
            for (const rt::Value& banco : bancos(ano)) {
                // The level is replaced in the same hash, as it was for the listing by type, so
                // each bank is compared at both depths before the next one begins.
                for (int nivel : {niveles_, 2}) {
                    SCOPED_TRACE(("wr_movimiento_bancario_contabilidad " + rango + " banco " + banco.to_string() + " nivel " +
                                  QString::number(nivel))
                                     .toStdString());
                    valores.insert(QStringLiteral("cuentabancaria"), banco);
                    valores.insert(QStringLiteral("nivel"), nivel);
                    comparar(QStringLiteral("wr_movimiento_bancario_contabilidad"),
                             QStringLiteral("anterior_cuentas_de_documentos_bancarios.sql"), valores);
                }
            }
        }
    }
}

// The matrices of parties against months add their documents up in code: they give the rows of
// their SQL for each side, over a year and a few months, with a charge of each side reversed
// in the next month (on the other side of its original there), a sales type that takes away
// from the book, a document without NIT (under "C/F"), a name that differs from its party's
// others only by a blank at its end (one party, as the database groups it) and a range whose
// first period does not exist.
TEST_P(ListadosPorLlaveTest, TheMatricesOfPartiesByMonthGiveTheRowsOfTheirSql)
{
    rt::Transaction& tr = *conexion_->transaction();
    for (const char* lado : {"P", "C"}) {
        rt::Value cargo;
        // Looks for a charge of period 4 on the given side that has no reversal and isn't one.
        // Reversing it on 12 May puts the two halves in neighbouring months, and both ranges
        // compared below, 1 to 13 and 2 to 7, contain them. The order by date and key settles
        // which one is taken.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d "
                                                "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                                "WHERE d.idf_periodo_mensual = ? AND t.lado_cxx = ? AND t.efecto_cxx = 'A' "
                                                "AND d.estado_del_documento = 'A' AND d.idf_documento_revertido IS NULL "
                                                "AND NOT EXISTS (SELECT 1 FROM documentos_contables r WHERE r.idf_documento_revertido = "
                                                "d.id_documento_contable) ORDER BY d.fecha, d.id_documento_contable"),
                                 {periodo(ano_, 4), QString::fromLatin1(lado)}, {cargo}),
                  0);
        ASSERT_FALSE(cargo.is_null()) << lado;
        revertir_por_la_ventana(tr, cargo.to_string(), QDate(ano_, 5, 12));
    }
    // Sales documents of the year's first months: the first without NIT, a later one of the
    // same party and month with a blank after its name.
    const QString de_venta = QStringLiteral("SELECT FIRST 1 d.id_documento_contable FROM documentos_contables d JOIN tipos_de_documento t "
                                            "ON t.id_tipo_de_documento = d.idf_tipo_de_documento JOIN v_periodos_ordenados o "
                                            "ON o.id_periodo_mensual = d.idf_periodo_mensual WHERE o.idf_empresa = ? AND o.orden "
                                            "BETWEEN ? AND ? AND t.libro = 'V' AND d.estado_del_documento = 'A' AND d.nit IS NOT NULL%1 "
                                            "ORDER BY o.orden, d.id_documento_contable");
    // The arguments answer the text's three markers in order: company, first period and last. For
    // 2024 the bounds are 202402 and 202407, the same as the narrower range compared below, so
    // documents chosen with them fall inside both ranges.
    const rt::Args meses{empresa_, ano_ * 100 + 2, ano_ * 100 + 7};
    rt::Value sin_nit, con_blanco;
    ASSERT_EQ(tr.select_into(de_venta.arg(QString()), meses, {sin_nit}), 0) << tr.sql_err_text().toStdString();
    // The added condition stands after the other markers in the text, so its own value is appended
    // at the end of a copy of the arguments. It keeps the second document different from the
    // first. Inside the EXISTS, o is an earlier document of the same period, NIT and name, and
    // hides the outer o, which is the period.
    ASSERT_EQ(tr.select_into(de_venta.arg(QStringLiteral(" AND d.id_documento_contable <> ? AND EXISTS (SELECT 1 FROM "
                                                         "documentos_contables o WHERE o.idf_periodo_mensual = d.idf_periodo_mensual "
                                                         "AND o.nit = d.nit AND o.nombre = d.nombre AND o.id_documento_contable < "
                                                         "d.id_documento_contable)")),
                             rt::Args(meses) << sin_nit, {con_blanco}),
              0)
        << tr.sql_err_text().toStdString();
    ASSERT_FALSE(sin_nit.is_null());
    // The second search asks for more than the first and may find nothing where the first found
    // something, so each key is checked by itself. With a null key the UPDATE on the name would
    // change no row and the case of the blank would be missing.
    ASSERT_FALSE(con_blanco.is_null());
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = NULL WHERE id_documento_contable = ?"), {sin_nit}), 0);
    // A sales type that takes away from the book, as a credit note's does.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE tipos_de_documento SET signo_iva = -1 WHERE id_tipo_de_documento = (SELECT FIRST 1 "
                                        "d.idf_tipo_de_documento FROM documentos_contables d JOIN tipos_de_documento t ON "
                                        "t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND t.libro = 'V' "
                                        "GROUP BY 1 ORDER BY COUNT(*), 1)"),
                         {empresa_}),
              0)
        << tr.sql_err_text().toStdString();
    // Only one type changes its sign, the one with the fewest sales. The count confirms that there
    // was such a type, since the UPDATE would succeed without it too.
    ASSERT_EQ(tr.sql_n_rows(), 1);
    // Adds a blank to a name that an earlier document of the same party and month has without it.
    // Code that compares the names exactly would make two rows of them, while the SQL makes one,
    // so the blank must be ignored when the documents are added up.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nombre = nombre || ' ' WHERE id_documento_contable = ?"),
                         {con_blanco}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    for (const auto& [inicio, final_] : {std::pair{1, 13}, std::pair{2, 7}}) {
        const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                                {QStringLiteral("periodo_inicio"), periodo(ano_, inicio)},
                                                {QStringLiteral("periodo_final"), periodo(ano_, final_)}};
        for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")})
            for (const char* clase : {"wrc_compras_x_proveedor_mes", "wrc_provclie_vrs_meses_carabon"}) {
                SCOPED_TRACE(testing::Message() << clase << " de " << inicio << " a " << final_ << " lado " << lado.toStdString());
                // No text file is named here: the report is compared with its own SQL. The two
                // ranges, two sides and two matrices give eight comparisons, and the hash stays
                // constant because the side travels as an argument.
                comparar_con_el_lector(QLatin1String(clase), valores, lado);
            }
    }
    // No first period: no rows, as the SQL gives none.
    rt::DataStore ds;
    QString error;
    // The store is built by hand for this case, as only the number of rows matters. The order
    // counts: the definition is loaded, the source made from it creates the store, the transaction
    // is set, and only then can rows be retrieved. The text in error is shown if the definition
    // can't be loaded.
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wrc_ventas_x_cliente_mes"), &error);
    ASSERT_TRUE(d) << error.toStdString();
    ds.create(n_generador_de_reporte::generar_origen(*d, &error));
    ds.set_trans_object(&tr);
    // The key of the first period matches none, while the last period and the company are real. A
    // sum in code that took an unknown start as the beginning of the books would return rows here;
    // the expected count is 0.
    EXPECT_EQ(ds.retrieve(wr_definido::argumentos(*d,
                                                  {{QStringLiteral("empresa"), empresa_},
                                                   {QStringLiteral("periodo_inicio"), QStringLiteral("no-existe")},
                                                   {QStringLiteral("periodo_final"), periodo(ano_, 13)}},
                                                  QStringLiteral("C"))),
              0);
    tr.commit();
}

// The statistics of documents count them in code: they give the rows of their SQL, voided
// documents too, with a document without user (under "(sin usuario)") and a user that differs
// from another of the same day only by a blank at its end (one user, as the database groups
// them), over a year, a few months and every year of the books.
TEST_P(ListadosPorLlaveTest, TheStatisticsOfDocumentsGiveTheRowsOfTheirSql)
{
    rt::Transaction& tr = *conexion_->transaction();
    rt::Value uno, otro;
    // Takes the first document of period 4 and, with the inner query, the next key on the same
    // date. The two must share their day because the statistics group by user and date: on
    // different days the two users would stay apart whatever the blank does.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT FIRST 1 d.id_documento_contable, (SELECT MIN(o.id_documento_contable) FROM "
                                            "documentos_contables o WHERE o.fecha = d.fecha AND o.id_documento_contable > "
                                            "d.id_documento_contable) FROM documentos_contables d WHERE d.idf_periodo_mensual = ? "
                                            "ORDER BY d.fecha, d.id_documento_contable"),
                             {periodo(ano_, 4)}, {uno, otro}),
              0)
        << tr.sql_err_text().toStdString();
    // The second key is null when the first document is alone on its date. Without two documents
    // on one day there is nothing to group, so the test stops instead of passing on an empty case.
    ASSERT_FALSE(otro.is_null());
    // Three markers for two documents: the first key decides which one gets 'zeta' without a
    // blank, and the list limits the change to both. A single row for that user and day, counting
    // the two documents, is what the grouping should give.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET usuario = IIF(id_documento_contable = ?, 'zeta', 'zeta ') "
                                        "WHERE id_documento_contable IN (?, ?)"),
                         {uno, uno, otro}),
              0);
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET usuario = NULL WHERE id_documento_contable = (SELECT "
                                        "MAX(d.id_documento_contable) FROM documentos_contables d WHERE d.idf_periodo_mensual = ?)"),
                         {periodo(ano_, 6)}),
              0);
    ASSERT_EQ(tr.commit(), 0);
    // Stands outside the loop because this report takes only the company and no dates, so running
    // it for each range would repeat the same comparison.
    comparar_con_el_lector(QStringLiteral("wr_estadisticas_x_tipo"), {{QStringLiteral("empresa"), empresa_}});
    // The last range opens on 1 January 2000 and so takes in earlier years besides ano_. Counts
    // kept by day or user must not run together when the same user comes back in another year.
    for (const auto& [desde, hasta] : {std::pair{QDate(ano_, 1, 1), QDate(ano_, 12, 31)}, std::pair{QDate(ano_, 4, 1), QDate(ano_, 6, 30)},
                                       std::pair{QDate(2000, 1, 1), QDate(ano_, 12, 31)}})
        for (const char* clase : {"wr_documentos_operados_usuario_vrs_fecha", "wr_estadisticas_documentos_por_usuario"}) {
            SCOPED_TRACE(testing::Message() << clase << " de " << desde.toString(Qt::ISODate).toStdString() << " a "
                                            << hasta.toString(Qt::ISODate).toStdString());
            comparar_con_el_lector(QLatin1String(clase),
                                   {{QStringLiteral("fecha_inicio"), desde}, {QStringLiteral("fecha_final"), hasta}});
        }
}

// The gaps in a type's numbering are followed in code: they give the rows of their SQL with
// series that differ only by blanks at their ends (one series) or by case (two), a number with
// blanks and leading zeros, a number twice, a gap of one number, numbers too long or with more
// than digits (counted apart), and numbers past what 32 bits hold.
TEST_P(ListadosPorLlaveTest, TheGapsInNumberingGiveTheRowsOfTheirSql)
{
    const rt::Value tipo = tipo_de_documento();
    rt::Transaction& tr = *conexion_->transaction();
    // Pairs of series and number. " B " with " 0007 " and "B" with "10" are one series, whose gap
    // is 8 to 9 if no other number of it lies between. In "b", 3 and 5 leave out just the 4. In
    // "C", 12 comes twice and must open no gap, and 999999999999999990 and 999999999999999999
    // leave eight numbers between them. The number of 19 digits and "-5" are among those counted
    // apart.
    const QList<std::pair<rt::Value, rt::Value>> cambios{
        {QStringLiteral(" B "), QStringLiteral(" 0007 ")}, {QStringLiteral("B"), QStringLiteral("10")},
        {QStringLiteral("C"), QStringLiteral("12")},       {QStringLiteral("b"), QStringLiteral("3")},
        {QStringLiteral("b"), QStringLiteral("5")},
        {rt::Value(), QStringLiteral("1234567890123456789")}, {rt::Value(), QStringLiteral("-5")},
        {rt::Value(), QString()},                          {QStringLiteral("C"), QStringLiteral("999999999999999999")},
        {QStringLiteral("C"), QStringLiteral("999999999999999990")}, {QStringLiteral("C"), QStringLiteral("12 ")},
    };
    // Asks for as many documents as there are changes, eleven, from the first half of the year, so
    // that both ranges compared below include them. The changes follow the order of the dates and
    // not that of the numbers: the highest of "C" arrives before the one nine below it, so the
    // numbers must be sorted before gaps are sought.
    rt::Statement st(tr, QStringLiteral("SELECT d.id_documento_contable FROM documentos_contables d WHERE d.idf_empresa = ? "
                                        "AND d.fecha BETWEEN ? AND ? AND d.idf_tipo_de_documento = ? "
                                        "ORDER BY d.fecha, d.id_documento_contable ROWS ?"));
    ASSERT_EQ(st.open({empresa_, QDate(ano_, 1, 1), QDate(ano_, 6, 30), tipo, std::int32_t(cambios.size())}), 0)
        << tr.sql_err_text().toStdString();
    QList<rt::Value> fila;
    QList<rt::Value> documentos;
    while (st.fetch(fila) == 0)
        documentos << fila.value(0);
    // The loop below uses one index for both lists. With fewer documents than changes it would
    // read past the end of the shorter one.
    ASSERT_EQ(documentos.size(), cambios.size());
    for (qsizetype i = 0; i < cambios.size(); ++i)
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET serie = ?, numero = ? WHERE id_documento_contable = ?"),
                             {cambios[i].first, cambios[i].second, documentos[i]}),
                  0)
            << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.commit(), 0);
    // The second range stops on 30 June. Numbers used only in the later half are then missing from
    // it, so the same series can show other gaps than over the whole year.
    for (const auto& [desde, hasta] : {std::pair{QDate(ano_, 1, 1), QDate(ano_, 12, 31)}, std::pair{QDate(ano_, 1, 1), QDate(ano_, 6, 30)}}) {
        SCOPED_TRACE(hasta.toString(Qt::ISODate).toStdString());
        comparar_con_el_lector(QStringLiteral("wr_doctos_un_tipo_fallas_correlativo"),
                               {{QStringLiteral("empresa"), empresa_},
                                {QStringLiteral("documento"), tipo},
                                {QStringLiteral("fecha_inicio"), desde},
                                {QStringLiteral("fecha_final"), hasta}});
    }
}

// The statements of customers and suppliers read one party at a time, in the parties' order:
// they give what their texts gave when they sorted the whole side, with a document without NIT
// (under "C/F" with the literal one, but not when "C/F" is asked for), an empty NIT, and a NIT
// that is another's followed by a blank and more (between it and anything after it).
TEST_P(ListadosPorLlaveTest, EachStatementOfPartiesGivesTheRowsOfItsFormerText)
{
    // The first of the years compared: the one before the last for the generated books, and the
    // only one for the others. In the generated books the changed documents are thus inside the
    // ranges of the first year and earlier than those of the second.
    const int ano_de_cambios = GetParam().generados ? ano_ - 1 : ano_;
    rt::Transaction& tr = *conexion_->transaction();
    QHash<QString, rt::Value> primero;
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
        // %1 is how many documents to skip, so the values 0 to 3 reach four different documents.
        // The order is by key, which a change of NIT doesn't touch, so the positions hold from one
        // round to the next. Only documents in the company's own currency, or with none noted, are
        // taken, as that is the currency the statements are asked for below.
        const QString del_lado = QStringLiteral("SELECT FIRST 1 SKIP %1 d.id_documento_contable FROM documentos_contables d "
                                                "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                                "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual "
                                                "WHERE o.idf_empresa = ? AND o.orden BETWEEN ? AND ? AND t.lado_cxx = ? "
                                                "AND d.estado_del_documento = 'A' AND (d.idf_moneda IS NULL OR d.idf_moneda = "
                                                "(SELECT e.idf_moneda FROM empresas e WHERE e.id_empresa = d.idf_empresa)) "
                                                "ORDER BY d.id_documento_contable");
        rt::Value nit;
        // The lowest NIT of the side is read before its documents are changed, and MIN passes over
        // nulls. It is kept by side, because it is asked for again later and because one of the
        // planted NITs is built on it.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MIN(d.nit) FROM documentos_contables d JOIN tipos_de_documento t "
                                                "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? "
                                                "AND t.lado_cxx = ?"),
                                 {empresa_, lado}, {nit}),
                  0);
        ASSERT_FALSE(nit.is_null()) << lado.toStdString();
        primero.insert(lado, nit);
        int k = 0;
        // Four documents of each side get a null, a literal "C/F", an empty NIT, and the side's
        // lowest one with a blank and a 1 added. If the lowest is 123, the last becomes "123 1",
        // which begins like the other party's and must not be read as part of it.
        for (const rt::Value& nuevo : {rt::Value(), rt::Value(QStringLiteral("C/F")), rt::Value(QStringLiteral("")),
                                       rt::Value(nit.to_string() + QStringLiteral(" 1"))}) {
            rt::Value id;
            ASSERT_EQ(tr.select_into(del_lado.arg(k++), {empresa_, ano_de_cambios * 100 + 1, ano_de_cambios * 100 + 12, lado}, {id}), 0);
            // The counter has already moved on when the message is printed, so the first document
            // is reported as 1 and the fourth as 4.
            ASSERT_FALSE(id.is_null()) << lado.toStdString() << " " << k;
            ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = ? WHERE id_documento_contable = ?"),
                                 {nuevo, id}),
                      0)
                << tr.sql_err_text().toStdString();
        }
    }
    // Waits until the NITs of both sides are changed, because tipo_de_documento commits the shared
    // transaction. Inside the loop above it would commit half of the edits and leave the rest to
    // another transaction.
    QHash<QString, rt::Value> tipo;
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")})
        tipo.insert(lado, tipo_de_documento(lado));
    rt::Value moneda;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT idf_moneda FROM empresas WHERE id_empresa = ?"), {empresa_}, {moneda}), 0);
    ASSERT_EQ(tr.commit(), 0);
    for (int ano = ano_de_cambios; ano <= ano_; ++ano) {
        for (const auto& [inicio, final_] : {std::pair{1, 13}, std::pair{4, 7}}) {
            for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
                // A null asks for all the parties. "C/F" is asked for by name because the answer
                // differs: with all of them, documents without NIT stand with it, and asked for
                // alone they don't. The last one is the planted NIT, which has to be found apart
                // from the one it begins with.
                for (const rt::Value& nit : {rt::Value(), primero.value(lado), rt::Value(QStringLiteral("C/F")),
                                             rt::Value(primero.value(lado).to_string() + QStringLiteral(" 1"))}) {
                    const QHash<QString, rt::Value> valores{
                        {QStringLiteral("empresa"), empresa_},
                        {QStringLiteral("periodo_inicio"), periodo(ano, inicio)},
                        {QStringLiteral("periodo_final"), periodo(ano, final_)},
                        {QStringLiteral("fecha_final"), QDate(ano, std::min(final_, 12), 1).addMonths(1).addDays(-1)},
                        {QStringLiteral("moneda"), moneda},
                        {QStringLiteral("nit"), nit}};
                    // Four statements for each of four NITs, two sides and two ranges make 64
                    // comparisons a year. Each has a former text of its own, so a failure points
                    // to one report.
                    for (const auto& [clase, anterior] : {std::pair{"wr_estado_de_cuenta_de_cliente", "anterior_estado_de_cuenta_cxx.sql"},
                                                          std::pair{"wr_auxiliar_cxx", "anterior_wr_auxiliar_cxx.sql"},
                                                          std::pair{"wr_edc_cxx_v2_2columnasv2", "anterior_wr_edc_cxx_v2_2columnasv2.sql"},
                                                          std::pair{"wr_edc_cxx_v2_1moneda", "anterior_wr_edc_cxx_v2_1moneda.sql"}}) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 de %3 a %4 lado %5 NIT [%6]")
                                         .arg(QLatin1String(clase))
                                         .arg(ano)
                                         .arg(inicio)
                                         .arg(final_)
                                         .arg(lado, nit.is_null() ? QStringLiteral("todos") : nit.to_string())
                                         .toStdString());
                        comparar(QLatin1String(clase), QLatin1String(anterior), valores, lado);
                    }
                }
                // Every party: the charges of the range with their applications, and one type's documents.
                const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                                        {QStringLiteral("periodo_inicio"), periodo(ano, inicio)},
                                                        {QStringLiteral("periodo_final"), periodo(ano, final_)},
                                                        {QStringLiteral("nit"), rt::Value()},
                                                        {QStringLiteral("documento"), tipo.value(lado)}};
                SCOPED_TRACE(QStringLiteral("%1 de %2 a %3 lado %4").arg(ano).arg(inicio).arg(final_).arg(lado).toStdString());
                {
                    SCOPED_TRACE("wr_auxiliar_cxx_detallado");
                    comparar(QStringLiteral("wr_auxiliar_cxx_detallado"), QStringLiteral("anterior_wr_auxiliar_cxx_detallado.sql"),
                             valores, lado);
                }
                {
                    SCOPED_TRACE("wr_auxiliar_cxx_tipo_documento");
                    comparar(QStringLiteral("wr_auxiliar_cxx_tipo_documento"),
                             QStringLiteral("anterior_wr_auxiliar_cxx_tipo_documento.sql"), valores, lado);
                }
                {
                    // One period: without a last period, the statement reads the first one alone.
                    SCOPED_TRACE("wr_edc_cxx_periodo");
                    // Works on a copy, since the values are constant and are used again further
                    // down. With the end removed, a round that begins in period 4 covers period 4
                    // alone, although the trace still names the whole range.
                    QHash<QString, rt::Value> un_periodo = valores;
                    un_periodo.insert(QStringLiteral("periodo_final"), rt::Value());
                    comparar(QStringLiteral("wr_edc_cxx_periodo"), QStringLiteral("anterior_wr_auxiliar_cxx.sql"), un_periodo, lado);
                }
                // One party's documents of every type over the year of the changed NITs, the first one
                // and "C/F" (which leaves out those without NIT).
                for (const rt::Value& nit : {primero.value(lado), rt::Value(QStringLiteral("C/F"))}) {
                    // Neither part of the condition depends on the NIT, so the break ends the loop
                    // in its first round. The two listings therefore run only for periods 1 to 13
                    // of the year whose NITs were changed, once for each side and NIT.
                    if (inicio != 1 || ano != ano_de_cambios)
                        break;
                    SCOPED_TRACE("un NIT " + nit.to_string().toStdString());
                    QHash<QString, rt::Value> de_uno = valores;
                    de_uno.insert(QStringLiteral("nit"), nit);
                    // The hash of this part carries periods but no dates, and the listings of one
                    // party are given both. The dates are worked out as before: a last period of
                    // 13 is cut to 12 and ends on 31 December.
                    de_uno.insert(QStringLiteral("fecha_inicio"), QDate(ano, inicio, 1));
                    de_uno.insert(QStringLiteral("fecha_final"), QDate(ano, std::min(final_, 12), 1).addMonths(1).addDays(-1));
                    comparar(QStringLiteral("wr_documentos_un_proveedor"), QStringLiteral("anterior_wr_documentos_un_proveedor.sql"),
                             de_uno, lado);
                    comparar(QStringLiteral("wr_documentos_un_proveedor_periodo"),
                             QStringLiteral("anterior_wr_documentos_un_proveedor_periodo.sql"), de_uno, lado);
                }
            }
        }
    }
}

// A party whose NIT adds a line break to another's of the same type comes right after it in
// the documents' index, though before it when the two are compared: every statement of its side
// lists its documents.
TEST_P(ListadosPorLlaveTest, EveryStatementListsAPartyWhoseNitAddsALineBreakToAnother)
{
    rt::Transaction& tr = *conexion_->transaction();
    QHash<QString, std::pair<QString, rt::Value>> plantado; // side: NIT and document
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
        const rt::Value tipo = tipo_de_documento(lado);
        // Both documents come from one type, since the case depends on NITs that are neighbours
        // within a type. Periods 2 to 11 lie inside the range of 1 to 12 used for reading, and the
        // currency condition keeps the documents eligible for the statement that shows one
        // currency.
        const QString de_un_tipo = QStringLiteral("SELECT FIRST 1 SKIP %1 d.id_documento_contable, d.nit FROM documentos_contables d "
                                                  "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual "
                                                  "WHERE d.idf_empresa = ? AND d.idf_tipo_de_documento = ? AND o.orden BETWEEN ? AND ? "
                                                  "AND d.estado_del_documento = 'A' AND (d.idf_moneda IS NULL OR d.idf_moneda = "
                                                  "(SELECT e.idf_moneda FROM empresas e WHERE e.id_empresa = d.idf_empresa)) "
                                                  "ORDER BY d.id_documento_contable");
        rt::Value uno, nit, otro, su_nit;
        ASSERT_EQ(tr.select_into(de_un_tipo.arg(0), {empresa_, tipo, ano_ * 100 + 2, ano_ * 100 + 11}, {uno, nit}), 0);
        ASSERT_EQ(tr.select_into(de_un_tipo.arg(1), {empresa_, tipo, ano_ * 100 + 2, ano_ * 100 + 11}, {otro, su_nit}), 0);
        // If the first document's NIT is 123, the second gets 123 followed by a line break.
        // Comparing them pads the shorter with a blank, and a line break sorts below a blank, so
        // the longer one counts as lower. Code that steps to the next party by asking for a
        // greater NIT would pass it by. A document without NIT stands as "C/F", so that is the
        // base used for it.
        const QString con_salto = (nit.is_null() ? QStringLiteral("C/F") : nit.to_string()) + u'\n';
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = ? WHERE id_documento_contable = ?"), {con_salto, otro}),
                  0)
            << tr.sql_err_text().toStdString();
        // Keeps the NIT together with the document's key, as the search below needs both: the key
        // proves that this document is listed, and the NIT that it is under the right party.
        plantado.insert(lado, {con_salto, otro});
    }
    rt::Value moneda;
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT idf_moneda FROM empresas WHERE id_empresa = ?"), {empresa_}, {moneda}), 0);
    ASSERT_EQ(tr.commit(), 0);
    const QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                            {QStringLiteral("periodo_inicio"), periodo(ano_, 1)},
                                            {QStringLiteral("periodo_final"), periodo(ano_, 12)},
                                            {QStringLiteral("fecha_final"), QDate(ano_, 12, 31)},
                                            {QStringLiteral("moneda"), moneda},
                                            {QStringLiteral("nit"), rt::Value()}};
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")})
        for (const char* clase : {"wr_estado_de_cuenta_de_cliente", "wr_auxiliar_cxx", "wr_edc_cxx_v2_2columnasv2", "wr_edc_cxx_v2_1moneda"}) {
            SCOPED_TRACE(std::string(clase) + " lado " + lado.toStdString());
            // value returns a temporary copy, and binding it to a constant reference keeps it
            // alive to the end of the round. The lambda below uses both of its parts.
            const auto& [nit, documento] = plantado.value(lado);
            const QList<QStringList> todas = filas(QLatin1String(clase), {}, valores, lado);
            // Looks for a row and doesn't compare whole listings. The first column must equal the
            // NIT exactly, line break included, and the document's key may stand in any column,
            // since the four statements don't share one layout.
            EXPECT_TRUE(std::any_of(todas.begin(), todas.end(), [&](const QStringList& fila) {
                return fila.value(0) == nit && fila.contains(documento.to_string());
            }));
        }
}

// The NITs to review are checked once per company, type and NIT: they are those the former text
// found checking every document, with "C/F" typed (but not a document without NIT), an empty
// one, a bad check digit met in two types, and the same one followed by a line break, which the
// documents' index keeps right after it.
TEST_P(ListadosPorLlaveTest, TheNitsToReviewAreThoseOfItsFormerText)
{
    rt::Transaction& tr = *conexion_->transaction();
    const rt::Value tipo = tipo_de_documento();
    // %1 is the number of documents to skip and %2 the comparison, = for the chosen type or <> for
    // the others. As the order is by key and not by NIT, the changes don't shift the positions,
    // and each round reaches a document not yet used.
    const QString de_un_tipo = QStringLiteral("SELECT FIRST 1 SKIP %1 id_documento_contable FROM documentos_contables "
                                              "WHERE idf_empresa = ? AND idf_tipo_de_documento %2 ? ORDER BY id_documento_contable");
    const QString malo = QStringLiteral("1234567-0");
    int k = 0;
    // The first five rounds change the documents at positions 0 to 4 of the chosen type. The last
    // takes position 5 among those of other types, so the same bad NIT is met in two types. Since
    // the check is made once for each type and NIT, a result kept by NIT alone would lose one of
    // them.
    for (const auto& [nuevo, mismo_tipo] : {std::pair{rt::Value(QStringLiteral("C/F")), true}, std::pair{rt::Value(), true},
                                            std::pair{rt::Value(QStringLiteral("")), true}, std::pair{rt::Value(malo), true},
                                            std::pair{rt::Value(malo + u'\n'), true}, std::pair{rt::Value(malo), false}}) {
        rt::Value id;
        ASSERT_EQ(tr.select_into(de_un_tipo.arg(k++).arg(mismo_tipo ? QStringLiteral("=") : QStringLiteral("<>")), {empresa_, tipo}, {id}),
                  0);
        ASSERT_FALSE(id.is_null()) << k;
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET nit = ? WHERE id_documento_contable = ?"), {nuevo, id}), 0)
            << tr.sql_err_text().toStdString();
    }
    ASSERT_EQ(tr.commit(), 0);
    // Asks once for the company and once with a null one. The planted NITs belong to the first,
    // and the second shows that leaving the company out gives what the former text gave.
    for (const rt::Value& empresa : {empresa_, rt::Value()}) {
        SCOPED_TRACE("empresa " + empresa.to_string().toStdString());
        comparar(QStringLiteral("wr_listado_nits_problema"), QStringLiteral("anterior_wr_listado_nits_problema.sql"),
                 {{QStringLiteral("empresa"), empresa}});
    }
}

// The VAT books' documents by type and the largest suppliers read the books' types' documents
// alone: they give what their texts gave through the books' view, with a purchase and a sale
// voided, reversed in June by the window, and at another rate.
TEST_P(ListadosPorLlaveTest, TheVatBooksByTypeAndTheLargestSuppliersGiveTheRowsOfTheirFormerText)
{
    rt::Transaction& tr = *conexion_->transaction();
    // Only active documents with VAT and with no link to a reversal in either direction are
    // eligible. Each of the three edits made on them must then show in the sums: a document with
    // no VAT could be voided without changing the tax.
    const QString del_libro = QStringLiteral("SELECT FIRST 1 SKIP %1 d.id_documento_contable FROM documentos_contables d "
                                             "JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                             "JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual "
                                             "WHERE o.idf_empresa = ? AND o.orden BETWEEN ? AND ? AND t.libro = ? AND d.estado_del_documento = 'A' "
                                             "AND d.iva <> 0 AND d.idf_documento_revertido IS NULL AND d.idf_reversion IS NULL "
                                             "ORDER BY d.id_documento_contable");
    QList<QString> a_revertir;
    for (const char* libro : {"C", "V"}) {
        rt::Value anulado, otra_tasa, revertido;
        // The three keys are read before anything is changed. Voiding the first one earlier would
        // take it out of the active ones and move the positions: with keys 10, 20 and 30, skipping
        // one would then give 30 and not 20.
        ASSERT_EQ(tr.select_into(del_libro.arg(0), {empresa_, ano_ * 100 + 1, ano_ * 100 + 5, QString::fromLatin1(libro)}, {anulado}), 0);
        ASSERT_EQ(tr.select_into(del_libro.arg(1), {empresa_, ano_ * 100 + 1, ano_ * 100 + 5, QString::fromLatin1(libro)}, {otra_tasa}), 0);
        ASSERT_EQ(tr.select_into(del_libro.arg(2), {empresa_, ano_ * 100 + 1, ano_ * 100 + 5, QString::fromLatin1(libro)}, {revertido}), 0);
        // This key comes from position 2, so if it was found, those at positions 0 and 1 exist
        // too. One check is enough for the three.
        ASSERT_FALSE(revertido.is_null()) << libro;
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = ?"),
                             {anulado}),
                  0)
            << tr.sql_err_text().toStdString();
        ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET tasa_de_cambio = 7.8345 WHERE id_documento_contable = ?"),
                             {otra_tasa}),
                  0)
            << tr.sql_err_text().toStdString();
        a_revertir << revertido.to_string();
    }
    ASSERT_EQ(tr.commit(), 0);
    // Done after the commit and outside the loop, so the other edits are complete before the
    // window's work begins. The originals are of periods 1 to 5 and the reversals are dated 12
    // June: the range from 4 to 7 can hold a reversal whose original is before it.
    for (const QString& documento : a_revertir)
        revertir_por_la_ventana(tr, documento, QDate(ano_, 6, 12));
    rt::Value revertidos;
    // Counts the reversals of both documents at once through their links. Two are expected, so a
    // purchase reversed without its sale, or the other way round, stops the test before any
    // comparison.
    ASSERT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE idf_documento_revertido IN (?, ?)"),
                             {a_revertir.value(0), a_revertir.value(1)}, {revertidos}),
              0);
    ASSERT_EQ(revertidos.int_or(0), 2) << "both reversals are in the books";
    ASSERT_EQ(tr.commit(), 0);
    for (int ano = GetParam().generados ? ano_ - 1 : ano_; ano <= ano_; ++ano)
        for (const auto& [inicio, final_] : {std::pair{1, 13}, std::pair{4, 7}}) {
            const QString rango = QStringLiteral("%1 de %2 a %3").arg(ano).arg(inicio).arg(final_);
            // Made anew for each range, so the report of the largest suppliers, which comes first,
            // runs with no document type in the hash. The type is added only afterwards, in the
            // loop over the two listings.
            QHash<QString, rt::Value> valores{{QStringLiteral("empresa"), empresa_},
                                              {QStringLiteral("periodo_inicio"), periodo(ano, inicio)},
                                              {QStringLiteral("periodo_final"), periodo(ano, final_)}};
            {
                SCOPED_TRACE(("wr_iva_credito_proveedores_mayores " + rango).toStdString());
                comparar(QStringLiteral("wr_iva_credito_proveedores_mayores"), QStringLiteral("anterior_proveedores_mayores.sql"),
                         valores);
            }
            // Both listings are held against one former text, and the side passed as the last
            // argument is what differs: "P" for the first and "C" for the one of sales. Each is
            // tried with a null type and with the busiest type of its own side.
            for (const auto& [clase, lado] : {std::pair{"wr_listado_docs_tipo_iva", "P"}, std::pair{"wr_listado_docs_tipo_iva_ventas", "C"}})
                for (const rt::Value& tipo : {rt::Value(), tipo_de_documento(QString::fromLatin1(lado))}) {
                    SCOPED_TRACE(clase + (" " + rango + " tipo " + tipo.to_string()).toStdString());
                    valores.insert(QStringLiteral("documento"), tipo);
                    comparar(QLatin1String(clase), QStringLiteral("anterior_iva_por_tipo.sql"), valores, QLatin1String(lado));
                }
        }
}

// The reconciliation reads the bank's account's lines once: it gives what its text gave when it
// read them twice, at a date inside the first reconciliation period (the later ones then clear
// nothing yet, and a January document cleared in the third is outstanding), inside another,
// before any and after all.
TEST_P(ListadosPorLlaveTest, TheReconciliationGivesTheRowsOfItsFormerText)
{
    rt::Transaction& tr = *conexion_->transaction();
    // The dates and the keys are filled in the same loop and in the order of the periods' numbers,
    // so an index means the same period in both lists. The edit below takes its key from one and
    // its dates from the other.
    QList<std::pair<QDate, QDate>> periodos;
    QList<rt::Value> claves;
    {
        // The braces end the statement before the UPDATE further down, so the cursor isn't left
        // open while the documents are changed.
        rt::Statement st(tr, QStringLiteral("SELECT id_periodo_conciliacion, fecha_inicio, fecha_final FROM periodos_conciliacion "
                                            "WHERE idf_empresa = ? ORDER BY numero, id_periodo_conciliacion"));
        ASSERT_EQ(st.open({empresa_}), 0) << tr.sql_err_text().toStdString();
        rt::Value clave;
        QDate inicio, fin;
        while (st.fetch({clave, inicio, fin}) == 0) {
            claves << clave;
            periodos << std::pair{inicio, fin};
        }
    }
    // Three periods are the least this test can work with: the edit uses the key at index 2, and
    // the middle one must differ from the first. With exactly three, 3 / 2 gives index 1.
    ASSERT_GE(periodos.size(), 3);
    const QList<rt::Value> de_los_bancos = bancos(periodos.first().first.year());
    // Takes a document from the first five days of the first period and marks it as cleared in the
    // third. If the period opens on 1 January, the document is dated from 1 to 5 January, so it is
    // already in the books on the first date compared, the 6th, but not yet cleared.
    ASSERT_EQ(tr.execute(QStringLiteral("UPDATE documentos_contables SET idf_periodo_conciliacion = ? WHERE id_documento_contable = "
                                        "(SELECT MIN(d.id_documento_contable) FROM documentos_contables d WHERE d.idf_empresa = ? "
                                        "AND d.idf_cuentabancaria = ? AND d.estado_del_documento = 'A' AND d.fecha BETWEEN ? AND ?)"),
                         {claves[2], empresa_, de_los_bancos.value(0), periodos.first().first, periodos.first().first.addDays(4)}),
              0)
        << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.sql_n_rows(), 1);
    ASSERT_EQ(tr.commit(), 0);
    // Four dates, traced for periods that run from 1 January to 31 December: 6 January, the last
    // day of the middle period, 22 December of the year before, and 20 January of the year after.
    // The one before all the periods has no reconciliation to start from, and the one after them
    // has them all behind it.
    for (const QDate& fecha : {periodos.first().first.addDays(5), periodos[periodos.size() / 2].second,
                               periodos.first().first.addDays(-10), periodos.last().second.addDays(20)})
        for (const rt::Value& banco : de_los_bancos) {
            SCOPED_TRACE(("wr_reconciliacion " + fecha.toString(Qt::ISODate) + " banco " + banco.to_string()).toStdString());
            comparar(QStringLiteral("wr_reconciliacion"), QStringLiteral("anterior_wr_reconciliacion.sql"),
                     {{QStringLiteral("empresa"), empresa_}, {QStringLiteral("cuentabancaria"), banco}, {QStringLiteral("fecha_final"), fecha}});
        }
}

// Each test runs once on each of the two books. The flag is true for the generated ones and makes
// several tests begin a year earlier. The names become part of the tests' names, so they must be
// different and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Libros, ListadosPorLlaveTest, ::testing::Values(LibrosDeComparacion{"demostracion", false}, LibrosDeComparacion{"generados", true}),
                         [](const ::testing::TestParamInfo<LibrosDeComparacion>& i) { return std::string(i.param.nombre); });

} // namespace
