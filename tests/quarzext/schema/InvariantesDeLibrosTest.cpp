/*
 * Runs accounting checks in SQL against a Firebird test database holding either the demo company
 * or books written by the generator. One shared routine takes an open transaction and a company id
 * and compares ledger lines with what is derived from them: periods, control accounts, VAT books,
 * depreciation, banks and stored balances. Tests that generate books commit them before calling
 * that routine, while the demo test only reads the company already there. Further tests look at
 * how the stored-balance check reads its rows and at which kinds of document a two-year company
 * contains. Small helpers turn queries into amounts or maps, so most checks come down to one
 * equality or to a count of offending rows that must be zero.
 */
#include "db/Statement.h"
#include "db/Transaction.h"
#include "schema/GeneradorDeLibros.h"
#include "support/TestDatabase.h"
#include "support/consultas.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>

#include <cstdlib>

using rt::Decimal;

namespace {

// Rows of two columns: a key and an amount.
QMap<QString, Decimal> montos(rt::Transaction& tr, const QString& sql, const rt::Args& args)
{
    // Rows with the same key are added together, so a query need not group fully before it comes
    // here. A key that no row carries is absent from the map, not zero, which matters when two
    // maps are compared whole.
    QMap<QString, Decimal> r;
    rt::Statement s(tr, sql);
    // A failed open is reported along with the SQL and the database's message, but it does not end
    // the test, because this helper returns a value and so cannot use an ASSERT.
    EXPECT_EQ(s.open(args), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    QString llave;
    Decimal monto;
    while (s.fetch({llave, monto}) == 0)
        r[llave] += monto;
    return r;
}

Decimal monto_de(rt::Transaction& tr, const QString& sql, const rt::Args& args)
{
    // Starts at zero, and a result that comes back invalid is also returned as zero, so callers
    // can negate and compare the amount without testing it first. A failed select is recorded as a
    // test failure and a number is still returned.
    Decimal d = 0;
    EXPECT_EQ(tr.select_into(sql, args, {d}), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    return d.is_valid() ? d : Decimal(0);
}


// Every month end of the company's books.
QList<QDate> fines_de_mes(rt::Transaction& tr, const QString& empresa)
{
    // The order by numero matters: callers take last() as the end of the books, and size() as the
    // number of reconciliations to expect.
    QList<QDate> r;
    rt::Statement s(tr, QStringLiteral("SELECT fecha_final FROM periodos_conciliacion WHERE idf_empresa = ? ORDER BY numero"));
    EXPECT_EQ(s.open({empresa}), 0);
    QDate d;
    while (s.fetch({d}) == 0)
        r << d;
    return r;
}

// Lines of the company's active documents up to a date, on accounts of a type.
const char* const k_saldo_de_tipo =
    "SELECT COALESCE(SUM(l.debe - l.haber), 0) FROM detalles_de_documentos l "
    "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
    "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
    "WHERE l.idf_empresa = ? AND d.estado_del_documento = 'A' AND d.fecha <= ? AND c.idf_tipo_de_cuenta = ?";

// What is open of the charges on the accounts of a type at a date: each charge's line on
// them less what payments up to that date applied to it, at the charge's rate.
const char* const k_abierto_de_tipo =
    "SELECT COALESCE(SUM(l.debe - l.haber), 0) - COALESCE((SELECT SUM(ROUND(a.valor * cg.tasa_de_cambio, 2) * "
    "  IIF(? = '0002', 1, -1)) FROM aplicaciones_de_documentos a "
    "  JOIN documentos_contables p ON p.id_documento_contable = a.idf_documento_contable "
    "  JOIN documentos_contables cg ON cg.id_documento_contable = a.idf_documento_aplicado "
    "  WHERE a.idf_empresa = ? AND p.fecha <= ? AND EXISTS (SELECT 1 FROM detalles_de_documentos x "
    "    JOIN cuentas_contables xc ON xc.id_cuenta_contable = x.idf_cuenta_contable "
    "    WHERE x.idf_documento_contable = cg.id_documento_contable AND xc.idf_tipo_de_cuenta = ?)), 0) "
    "FROM detalles_de_documentos l "
    "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
    "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
    "WHERE l.idf_empresa = ? AND d.estado_del_documento = 'A' AND d.fecha <= ? AND c.idf_tipo_de_cuenta = ? "
    "AND NOT EXISTS (SELECT 1 FROM aplicaciones_de_documentos a WHERE a.idf_documento_contable = d.id_documento_contable)";

// The invariants every company the generator writes keeps, whatever its size.
void revisar_invariantes(rt::Transaction& tr, const QString& empresa)
{
    // Adds the company to each failure reported below, since several tests share these checks.
    SCOPED_TRACE("empresa " + empresa.toStdString());
    // The periods' sums are what the lines add, and nothing is left pending.
    EXPECT_EQ(movimientos_errados(tr), 0);
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM movimientos_pendientes p JOIN periodos_mensuales m "
                                           "ON m.id_periodo_mensual = p.idf_periodo_mensual WHERE m.idf_empresa = ?"),
                        {empresa}),
              0);
    // Every active document balances and has lines; a voided one has neither lines nor amounts.
    EXPECT_EQ(numero_de(tr, QStringLiteral(
                                "SELECT COUNT(*) FROM documentos_contables d WHERE d.idf_empresa = ? AND d.estado_del_documento = 'A' "
                                "AND COALESCE((SELECT SUM(l.debe - l.haber) FROM detalles_de_documentos l "
                                "WHERE l.idf_documento_contable = d.id_documento_contable), 1) <> 0"),
                        {empresa}),
              0);
    // The check above turns the NULL sum of a document without lines into 1, so an active document
    // with no lines counts as unbalanced. Here the opposite holds: for a voided document a single
    // surviving line is already an error, even if its amounts are zero.
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d WHERE d.idf_empresa = ? "
                                           "AND d.estado_del_documento = 'N' AND (d.valor <> 0 OR d.iva <> 0 OR EXISTS "
                                           "(SELECT 1 FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable))"),
                        {empresa}),
              0);

    // Each control account's balance is what is open of its side's charges, at every month end.
    const QList<QDate> fines = fines_de_mes(tr, empresa);
    // Without this the loop below would pass by checking nothing, and fines.last() further down
    // would be called on an empty list. A failed ASSERT leaves only this function, not the test
    // that called it.
    ASSERT_FALSE(fines.isEmpty());
    for (const QDate& fin : fines) {
        // The two types carry opposite signs. Charges of type 0002 are debits and go with side C
        // of the reports; those of type 0001 are credits and go with side P.
        for (const QString& tipo : {QStringLiteral("0001"), QStringLiteral("0002")}) {
            SCOPED_TRACE((tipo + u' ' + fin.toString(Qt::ISODate)).toStdString());
            // Debit less credit, with charges and payments both included. A charge of 1000 on type
            // 0002 and a payment of 400 give 600; the same amounts on type 0001 give -600.
            const Decimal saldo = monto_de(tr, QString::fromLatin1(k_saldo_de_tipo), {empresa, fin, tipo});
            // The arguments follow the order of the question marks: the first tipo picks the sign,
            // the next three belong to the applications, the last three to the charges' lines.
            // Lines of paying documents are left out and their applications subtracted instead.
            // With a charge of 1000 and 400 applied at rate 1, type 0002 gives 1000 - 400 = 600
            // and type 0001 gives -1000 + 400 = -600.
            const Decimal abierto = monto_de(tr, QString::fromLatin1(k_abierto_de_tipo), {tipo, empresa, fin, tipo, empresa, fin, tipo});
            EXPECT_EQ(saldo, abierto);
            // The open charges the reports read say the same.
            const Decimal segun_reportes = monto_de(tr, QStringLiteral("SELECT COALESCE(SUM(ROUND(saldo * tasa, 2)), 0) FROM pr_saldos_cxx(?, ?, ?)"),
                                                    {empresa, QString::fromLatin1(tipo == u"0002" ? "C" : "P"), fin});
            // The procedure gives what is open as a positive amount on both sides, so the credit
            // balance of type 0001 is negated first: a ledger balance of -600 has to match 600.
            EXPECT_EQ(tipo == u"0002" ? saldo : -saldo, segun_reportes);
        }
    }
    // A payment's movement on the control accounts is what it applied; a charge's applied
    // amount is the sum of its applications.
    EXPECT_EQ(numero_de(tr, QStringLiteral(
                                "SELECT COUNT(*) FROM documentos_contables p WHERE p.idf_empresa = ? AND EXISTS "
                                "(SELECT 1 FROM aplicaciones_de_documentos a WHERE a.idf_documento_contable = p.id_documento_contable) "
                                "AND (SELECT SUM(ABS(l.debe - l.haber)) FROM detalles_de_documentos l JOIN cuentas_contables c "
                                "     ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                "     WHERE l.idf_documento_contable = p.id_documento_contable AND c.idf_tipo_de_cuenta IN ('0001', '0002')) "
                                "<> (SELECT SUM(ROUND(a.valor * g.tasa_de_cambio, 2)) FROM aplicaciones_de_documentos a "
                                "    JOIN documentos_contables g ON g.id_documento_contable = a.idf_documento_aplicado "
                                "    WHERE a.idf_documento_contable = p.id_documento_contable)"),
                        {empresa}),
              0);
    EXPECT_EQ(aplicado_errado(tr, empresa), 0);

    // The VAT accounts move, per month, by the VAT books' totals; the month's VAT return
    // takes the output VAT to zero, and its line on the VAT payable is the form's amount.
    const QString por_libro = QStringLiteral(
        "SELECT d.idf_periodo_mensual, SUM(%1) FROM documentos_contables d JOIN tipos_de_documento t "
        "ON t.id_tipo_de_documento = d.idf_tipo_de_documento %2 WHERE d.idf_empresa = ? AND d.estado_del_documento = 'A' "
        "AND t.libro = ? GROUP BY 1");
    // This fragment goes in at %2, ahead of the WHERE, so its question mark for the account is
    // bound first. Queries that use it take account, company and book; those that leave it empty
    // take only company and book.
    const QString en_cuenta = QStringLiteral(
        "JOIN detalles_de_documentos l ON l.idf_documento_contable = d.id_documento_contable "
        "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable AND c.cuenta = ?");
    // The keys are the ids of monthly periods. Comparing whole maps checks the months as well as
    // the amounts: a month found in the book but not on the account fails, and so does the
    // reverse.
    const auto libro_c = montos(tr, por_libro.arg(QStringLiteral("d.iva"), QString()), {empresa, QStringLiteral("C")});
    const auto libro_v = montos(tr, por_libro.arg(QStringLiteral("d.iva"), QString()), {empresa, QStringLiteral("V")});
    // Input VAT is a debit, so this side is debit less credit, while the output VAT below is
    // credit less debit. Both then compare with the book's positive iva without a change of sign.
    EXPECT_EQ(montos(tr, por_libro.arg(QStringLiteral("l.debe - l.haber"), en_cuenta),
                     {QStringLiteral("1.1.04.01.001"), empresa, QStringLiteral("C")}),
              libro_c);
    EXPECT_EQ(montos(tr, por_libro.arg(QStringLiteral("l.haber - l.debe"), en_cuenta),
                     {QStringLiteral("2.1.02.01.001"), empresa, QStringLiteral("V")}),
              libro_v);
    // The books' last month, under way, has no return yet: it is filed once the month ends.
    auto de_meses_terminados = libro_v;
    {
        // Picks the latest month that has documents, but only when no document of book N has
        // touched the output VAT account in it. If that month's return is already filed the query
        // yields no row, the month stays in the expected map, and its return is checked like the
        // others.
        rt::Statement en_curso(tr, QStringLiteral(
            "SELECT m.id_periodo_mensual FROM periodos_mensuales m WHERE m.idf_empresa = ? "
            "AND m.mes = (SELECT MAX(p.mes) FROM periodos_mensuales p WHERE p.idf_empresa = m.idf_empresa "
            "AND EXISTS (SELECT 1 FROM documentos_contables d WHERE d.idf_periodo_mensual = p.id_periodo_mensual)) "
            "AND NOT EXISTS (SELECT 1 FROM documentos_contables d JOIN tipos_de_documento t "
            "ON t.id_tipo_de_documento = d.idf_tipo_de_documento JOIN detalles_de_documentos l "
            "ON l.idf_documento_contable = d.id_documento_contable JOIN cuentas_contables c "
            "ON c.id_cuenta_contable = l.idf_cuenta_contable AND c.cuenta = '2.1.02.01.001' "
            "WHERE d.idf_periodo_mensual = m.id_periodo_mensual AND t.libro = 'N')"));
        // A failure here is only recorded. The month would then stay in the expected map and the
        // comparison below could fail too, so this message is the one to read first.
        EXPECT_EQ(en_curso.open({empresa}), 0) << tr.sql_err_text().toStdString();
        QString periodo;
        while (en_curso.fetch({periodo}) == 0)
            de_meses_terminados.remove(periodo);
    }
    // Documents of book N must debit the account by exactly what the sales book credited in the
    // same month. If sales left 120 of output VAT in a month, its return has to debit 120, which
    // brings that month's movement to zero.
    EXPECT_EQ(montos(tr, por_libro.arg(QStringLiteral("l.debe - l.haber"), en_cuenta),
                     {QStringLiteral("2.1.02.01.001"), empresa, QStringLiteral("N")}),
              de_meses_terminados)
        << "each ended month's return takes its output VAT";
    // IS DISTINCT FROM also counts a form whose amount is NULL, which a plain <> would let
    // through. A form with no line on the payable account is compared with 0, so a month with
    // nothing to pay must still state zero.
    EXPECT_EQ(numero_de(tr, QStringLiteral(
                                "SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t "
                                "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_empresa = ? AND t.formularios = 'S' "
                                "AND d.form_iva_valor IS DISTINCT FROM (SELECT COALESCE(SUM(l.haber - l.debe), 0) FROM detalles_de_documentos l "
                                "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                "WHERE l.idf_documento_contable = d.id_documento_contable AND c.cuenta = '2.1.02.01.002')"),
                        {empresa}),
              0);

    // Straight-line depreciation from the month after the purchase, never past cost less
    // residual value, worked out here from the assets and compared with the ledger.
    const QDate ultimo = fines.last();
    QMap<QString, Decimal> esperado;
    {
        rt::Statement s(tr, QStringLiteral("SELECT g.nombre_corto, a.fecha_de_adquisicion, a.valor_de_adquisicion, a.valor_residual, "
                                           "g.porcentaje_de_depreciacion FROM activos_fijos a JOIN grupos_de_activos_fijos g "
                                           "ON g.id_grupo_de_activos_fijos = a.idf_grupo_de_activos_fijos WHERE a.idf_empresa = ?"));
        // An ASSERT, because with no assets read the expected map would be empty and the
        // comparison by group would check nothing.
        ASSERT_EQ(s.open({empresa}), 0);
        QString grupo;
        QDate compra;
        Decimal costo, residual, tasa;
        while (s.fetch({grupo, compra, costo, residual, tasa}) == 0) {
            const Decimal depreciable = costo - residual;
            // Dividing by 1200 turns a yearly percentage into a monthly share: 12 months times
            // 100. A cost of 12000 at 33.33 per cent gives 12000 * 33.33 / 1200 = 333.30. The
            // instalment is worked on the full cost, not on the depreciable part, and is rounded
            // before it is multiplied, so that cents add up as monthly entries do.
            const Decimal cuota = (costo * tasa / Decimal(1200)).round(2);
            // Counts calendar months and ignores the day, so the month of purchase adds nothing.
            // Bought in any day of January and measured at the end of March of the same year, an
            // asset has 2 instalments.
            const int meses = ultimo.year() * 12 + ultimo.month() - (compra.year() * 12 + compra.month());
            // The cap takes effect in the last instalment. With 333.30 a month and 12000 to
            // depreciate, 36 months give 11998.80; the 37th would reach 12332.10, so the result
            // stops at 12000.
            const Decimal hecha = std::min(cuota * Decimal(meses), depreciable);
            EXPECT_LE(hecha, depreciable);
            // The ledger has one accumulated account per group, not per asset, so the assets are
            // added up by group before comparing.
            esperado[grupo] += hecha;
        }
    }
    // Maps each group's short name to its accumulated depreciation account. A group added to the
    // generator needs an entry here: without one the lookup gives an empty account number, and the
    // ledger sum compared would not be that group's.
    const QMap<QString, QString> acumuladas{{QStringLiteral("MOBILIARIO"), QStringLiteral("1.2.02.01.001")},
                                            {QStringLiteral("COMPUTO"), QStringLiteral("1.2.02.01.002")},
                                            {QStringLiteral("VEHICULOS"), QStringLiteral("1.2.02.01.003")}};
    // Accumulated depreciation is a credit balance, so debit less credit is negated to match the
    // positive amounts expected.
    for (auto g = esperado.cbegin(); g != esperado.cend(); ++g)
        EXPECT_EQ(-monto_de(tr, QStringLiteral("SELECT COALESCE(SUM(l.debe - l.haber), 0) FROM detalles_de_documentos l "
                                               "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                               "WHERE l.idf_empresa = ? AND c.cuenta = ?"),
                             {empresa, acumuladas.value(g.key())}),
                  g.value())
            << g.key().toStdString();
    // The schedule the reports read and the depreciation booked per asset agree with the ledger.
    EXPECT_EQ(monto_de(tr, QStringLiteral("SELECT COALESCE(SUM(acumulada), 0) FROM pr_depreciacion(?, (SELECT p.id_periodo_mensual "
                                          "FROM v_periodos_ordenados p WHERE p.idf_empresa = ? ORDER BY p.orden DESC ROWS 2 TO 2))"),
                       {empresa, empresa}),
              monto_de(tr, QStringLiteral("SELECT COALESCE(SUM(monto), 0) FROM depreciaciones_de_activos WHERE idf_empresa = ?"), {empresa}));
    // The per-asset table is summed for the whole company here, so the groups are joined into one
    // total. Since the check just above ties the schedule to that same table, this one ties the
    // schedule to the expected figures as well.
    Decimal todo_esperado;
    for (const Decimal& e : esperado)
        todo_esperado += e;
    EXPECT_EQ(monto_de(tr, QStringLiteral("SELECT COALESCE(SUM(monto), 0) FROM depreciaciones_de_activos WHERE idf_empresa = ?"), {empresa}),
              todo_esperado);

    // The banks: whatever moves a bank's ledger account is a document of that bank; no bank
    // is ever overdrawn at the end of a day; the quetzal account reconciles every month: its
    // book balance is the statement's plus what the bank has not cleared yet.
    EXPECT_EQ(numero_de(tr, QStringLiteral(
                                "SELECT COUNT(*) FROM detalles_de_documentos l JOIN documentos_contables d "
                                "ON d.id_documento_contable = l.idf_documento_contable JOIN cuentas_bancarias b "
                                "ON b.idf_cuenta_contable = l.idf_cuenta_contable WHERE l.idf_empresa = ? "
                                "AND d.idf_cuentabancaria IS DISTINCT FROM b.id_cuentabancaria"),
                        {empresa}),
              0);
    {
        // One row per bank and day, in that order, which the running balance below depends on.
        // Movements of one day are netted first: with 300 in the bank, a withdrawal of 700 and a
        // deposit of 500 on the same day end at 100 and pass, whichever was recorded first.
        rt::Statement s(tr, QStringLiteral("SELECT b.cuentabancaria, d.fecha, SUM(l.debe - l.haber) FROM detalles_de_documentos l "
                                           "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                           "JOIN cuentas_bancarias b ON b.idf_cuenta_contable = l.idf_cuenta_contable "
                                           "WHERE l.idf_empresa = ? GROUP BY 1, 2 ORDER BY 1, 2"));
        ASSERT_EQ(s.open({empresa}), 0);
        QString banco, anterior;
        QDate dia;
        Decimal movimiento, saldo;
        while (s.fetch({banco, dia, movimiento}) == 0) {
            // The rows of the banks follow one another in a single result, so the balance starts
            // again at each change of bank; otherwise one bank's money would hide another's
            // overdraft. The first row also counts as a change, because anterior starts empty.
            if (banco != anterior)
                saldo = 0;
            anterior = banco;
            saldo += movimiento;
            EXPECT_GE(saldo, Decimal(0)) << banco.toStdString() << " " << dia.toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN periodos_conciliacion p "
                                           "ON p.id_periodo_conciliacion = d.idf_periodo_conciliacion "
                                           "WHERE d.idf_empresa = ? AND d.fecha > p.fecha_final"),
                        {empresa}),
              0)
        << "a bank clears nothing before it happened";
    // Each row is the balance a bank states for one reconciliation period. The cursor stays open
    // while the two sums for that row are read in the same transaction.
    rt::Statement conciliaciones(tr, QStringLiteral(
                                         "SELECT s.idf_cuentabancaria, p.numero, p.fecha_final, s.saldo FROM saldos_segun_banco s "
                                         "JOIN periodos_conciliacion p ON p.id_periodo_conciliacion = s.idf_periodo_conciliacion "
                                         "WHERE s.idf_empresa = ? ORDER BY p.numero"));
    ASSERT_EQ(conciliaciones.open({empresa}), 0);
    QString banco;
    std::int32_t numero = 0;
    QDate fin;
    Decimal segun_banco;
    int conciliados = 0;
    while (conciliaciones.fetch({banco, numero, fin, segun_banco}) == 0) {
        ++conciliados;
        // The books' side counts each line on the bank's ledger account up to the period's end,
        // cleared or not.
        const Decimal libros = monto_de(tr, QStringLiteral(
                                                "SELECT COALESCE(SUM(l.debe - l.haber), 0) FROM detalles_de_documentos l "
                                                "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                                "JOIN cuentas_bancarias b ON b.idf_cuenta_contable = l.idf_cuenta_contable "
                                                "WHERE b.id_cuentabancaria = ? AND d.fecha <= ?"),
                                        {banco, fin});
        // Takes the lines dated by then that the bank had not yet cleared: those with no
        // reconciliation period, which the LEFT JOIN keeps, and those cleared in a later one. A
        // deposit of 1000 cleared in period 1 and a cheque of 200 written in it but cleared in
        // period 2 give books of 800, a statement of 1000 and -200 in transit, and 1000 - 200 =
        // 800.
        const Decimal en_transito = monto_de(tr, QStringLiteral(
                                                     "SELECT COALESCE(SUM(l.debe - l.haber), 0) FROM detalles_de_documentos l "
                                                     "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                                     "JOIN cuentas_bancarias b ON b.idf_cuenta_contable = l.idf_cuenta_contable "
                                                     "LEFT JOIN periodos_conciliacion p ON p.id_periodo_conciliacion = d.idf_periodo_conciliacion "
                                                     "WHERE b.id_cuentabancaria = ? AND d.fecha <= ? AND (p.numero IS NULL OR p.numero > ?)"),
                                             {banco, fin, numero});
        EXPECT_EQ(libros, segun_banco + en_transito) << numero;
    }
    // One reconciliation per month end. This catches a month without a stated balance, and also an
    // empty result, for which the loop above would have checked nothing.
    EXPECT_EQ(conciliados, fines.size());

    // A closed year ends with its closing document, which leaves every income and expense
    // account at zero; each closed period's stored balances are its lines' sums.
    EXPECT_EQ(numero_de(tr, QStringLiteral(
                                "SELECT COUNT(*) FROM periodos_anuales a WHERE a.idf_empresa = ? AND EXISTS (SELECT 1 FROM periodos_mensuales m "
                                "WHERE m.idf_periodo_anual = a.id_periodo_anual AND m.correlativo = 12 AND m.periodo_abierto = 'N') "
                                "AND (SELECT COALESCE(SUM(l.debe - l.haber), 1) FROM detalles_de_documentos l "
                                "     JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                "     JOIN periodos_mensuales m ON m.id_periodo_mensual = d.idf_periodo_mensual "
                                "     JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                "     JOIN tipos_de_cuenta t ON t.id_tipo_de_cuenta = c.idf_tipo_de_cuenta "
                                "     WHERE m.idf_periodo_anual = a.id_periodo_anual AND t.estado_financiero = 'R') <> 0"),
                        {empresa}),
              0);
    // A stored balance is cumulative: it takes in the lines of its own period and of the earlier
    // ones by orden, not just the month's movement. If an account moves 100, then 50, then -30,
    // the third period must store 120. An account with no lines up to then must store zero.
    EXPECT_EQ(numero_de(tr, QStringLiteral(
                                "SELECT COUNT(*) FROM saldos_de_cuentas s JOIN v_periodos_ordenados p ON p.id_periodo_mensual = s.idf_periodo_mensual "
                                "WHERE s.idf_empresa = ? AND s.saldo <> (SELECT COALESCE(SUM(l.debe - l.haber), 0) FROM detalles_de_documentos l "
                                "  JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                "  JOIN v_periodos_ordenados o ON o.id_periodo_mensual = d.idf_periodo_mensual "
                                "  WHERE l.idf_cuenta_contable = s.idf_cuenta_contable AND o.orden <= p.orden)"),
                        {empresa}),
              0);
    // The reports start from those balances: each period that stored them is listed as good,
    // and the program's own check finds none that differs from the lines.
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(DISTINCT s.idf_periodo_mensual) FROM saldos_de_cuentas s WHERE s.idf_empresa = ? "
                                           "AND NOT EXISTS (SELECT 1 FROM saldos_al_dia d WHERE d.idf_periodo_mensual = s.idf_periodo_mensual)"),
                        {empresa}),
              0);
    EXPECT_EQ(numero_de(tr, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados(?)"), {empresa}), 0);
}

// A committed generated company in `db`; no connection when the generator fails.
std::pair<std::unique_ptr<rt::Transaction>, qz::GeneradorDeLibros::Resultado> generada(TestDatabase& db,
                                                                                      const qz::GeneradorDeLibros::Opciones& o)
{
    // The connection belongs to db, so callers declare db before the returned pair; the
    // transaction is then destroyed first.
    auto tr = db.connect();
    qz::GeneradorDeLibros::Resultado r;
    QString error;
    // The steps run in this order and stop at the first that fails: no connection means no
    // generation, and a failed generation is never committed.
    const bool hecho = tr && qz::GeneradorDeLibros::generar(*tr, o, &error, &r) && tr->commit() == 0;
    EXPECT_TRUE(hecho) << error.toStdString();
    // Handing back a null transaction lets callers stop with ASSERT_TRUE(tr), which this function
    // cannot do itself because it returns a value.
    return {hecho ? std::move(tr) : nullptr, r};
}

} // namespace

TEST(InvariantesDeLibros, HoldOnTheDemo)
{
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    // The select has no filter, so it counts on the demo database holding a single company.
    revisar_invariantes(*tr, texto_de(*tr, QStringLiteral("SELECT id_empresa FROM empresas")));
}

// Four years: the first computers are fully depreciated in the last one. QZ_LIBROS_LINEAS sets
// the size by hand (a million lines takes minutes).
TEST(InvariantesDeLibros, HoldOnAGeneratedCompany)
{
    qz::GeneradorDeLibros::Opciones o;
    o.ano_inicial = 2021;
    o.anos = 4;
    // A value that is not a number is read as 0 by atoll; the default of 6000 applies only when
    // the variable is not set.
    o.lineas = std::getenv("QZ_LIBROS_LINEAS") ? std::atoll(std::getenv("QZ_LIBROS_LINEAS")) : 6000;
    o.semilla = 7;
    TestDatabase db(TestDatabase::Content::Schema);
    const auto [tr, r] = generada(db, o);
    ASSERT_TRUE(tr);
    revisar_invariantes(*tr, r.id_empresa);
    // No filter by company is needed, since this database was created with only the schema and one
    // company generated in it.
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM saldos_de_cuentas s JOIN periodos_mensuales m "
                                            "ON m.id_periodo_mensual = s.idf_periodo_mensual WHERE m.periodo_abierto = 'S'")),
              0)
        << "only closed periods store balances";
}

// The records this attachment has read one after another, without an index, so far.
static std::int64_t lecturas_sin_indice(rt::Transaction& tr)
{
    // The commit has a side effect for callers: it also ends whatever work they have open in this
    // transaction. In the test below, the first call therefore closes the transaction in which the
    // books were generated.
    EXPECT_EQ(tr.commit(), 0); // the monitoring tables hold still within a transaction
    // The counter grows for as long as the attachment lives, so one reading means little by
    // itself; callers take one before and one after and use the difference.
    return numero_de(tr, QStringLiteral("SELECT r.mon$record_seq_reads FROM mon$attachments a "
                                        "JOIN mon$record_stats r ON r.mon$stat_id = a.mon$stat_id "
                                        "WHERE a.mon$attachment_id = CURRENT_CONNECTION"));
}

// The check of the stored balances reads each period's lines through its documents, also on an
// attachment that loaded it while the books were still empty, as a new database's does: that
// one kept a plan that walked every line of the company for each period.
TEST(InvariantesDeLibros, TheStoredBalancesCheckReadsEachPeriodsLinesThroughItsDocuments)
{
    TestDatabase db(TestDatabase::Content::Schema);
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    // This call has to come before the generator runs: it makes the attachment load the procedure
    // while the tables are empty. The company name only has to match nothing.
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados('ninguna')")), 0);
    qz::GeneradorDeLibros::Opciones o;
    o.anos = 2;
    o.lineas = 6000;
    QString error;
    // Runs the generator on the same connection instead of going through generada, which would
    // open another one and so lose the condition prepared above.
    ASSERT_TRUE(qz::GeneradorDeLibros::generar(*tr, o, &error)) << error.toStdString();
    const QString empresa = texto_de(*tr, QStringLiteral("SELECT id_empresa FROM empresas"));
    // Counted before the first reading of the counter, so that this query's own pass over the
    // table is not charged to the check.
    const std::int64_t lineas = numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos"));
    // With only a few stored periods, even a walk over the lines for each one might stay cheap;
    // more than ten keep the two plans far apart.
    ASSERT_GT(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM saldos_al_dia")), 10);
    const std::int64_t antes = lecturas_sin_indice(*tr);
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados(?)"), {empresa}), 0);
    // With about 6000 lines the limit is about 3000 reads. A plan that walked the lines once for
    // each of more than ten periods would need over 60000, so the bound tells the two apart
    // without depending on an exact count.
    EXPECT_LT(lecturas_sin_indice(*tr) - antes, lineas / 2);
}

// Two years of a hundred lines a month, the first closed: every kind of document, each at
// least once, and what an accountant expects of the balances at the end.
TEST(InvariantesDeLibros, TwoYearsHoldEveryKindOfDocumentAndPlausibleBalances)
{
    qz::GeneradorDeLibros::Opciones o;
    o.anos = 2;
    o.lineas = 2400;
    // Needed for the check below that no account is left without a PUC account.
    o.puc = true;
    TestDatabase db(TestDatabase::Content::Schema);
    const auto [tr, r] = generada(db, o);
    ASSERT_TRUE(tr);
    revisar_invariantes(*tr, r.id_empresa);
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM v_cuenta_puc WHERE idf_empresa = ? AND idf_cuenta_puc IS NULL"), {r.id_empresa}), 0)
        << "every account has or inherits its PUC account";
    const struct {
        // Shown when the query finds nothing, to say which kind is missing.
        const char* que;
        // Takes no parameters and must give one number, above zero when the kind is present. Where
        // presence is not enough the query folds its condition into 1 or 0 with IIF: 24 returns
        // for 24 months, or 23 depreciation entries because the first month has none.
        const char* sql;
    } clases[] = {
        {"closing document in period 13", "SELECT COUNT(*) FROM documentos_contables d JOIN periodos_mensuales m ON m.id_periodo_mensual = "
                                          "d.idf_periodo_mensual JOIN origenes_de_documentos o ON o.id_origen_de_documento = "
                                          "d.idf_origen_de_documento WHERE m.correlativo = 13 AND o.nombre_corto = 'CIERRE'"},
        {"documents of both branches", "SELECT IIF(COUNT(DISTINCT idf_sucursal) = 2, 1, 0) FROM documentos_contables"},
        {"voided documents", "SELECT COUNT(*) FROM documentos_contables WHERE estado_del_documento = 'N'"},
        {"fuel with gallons and IDP", "SELECT COUNT(*) FROM documentos_contables WHERE galoness + galonesd > 0 AND otros_impuestos > 0 AND combustibles > 0"},
        {"small-taxpayer invoices", "SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = "
                                    "d.idf_tipo_de_documento WHERE t.nombre_corto = 'FPEQ' AND d.iva = 0 AND d.valor > 0"},
        {"ISR withheld and paid", "SELECT IIF(SUM(l.haber) > 0 AND SUM(l.debe) > 0, 1, 0) FROM detalles_de_documentos l JOIN cuentas_contables c "
                                  "ON c.id_cuenta_contable = l.idf_cuenta_contable WHERE c.cuenta = '2.1.02.02.002'"},
        {"VAT withheld and paid", "SELECT IIF(SUM(l.haber) > 0 AND SUM(l.debe) > 0, 1, 0) FROM detalles_de_documentos l JOIN cuentas_contables c "
                                  "ON c.id_cuenta_contable = l.idf_cuenta_contable WHERE c.cuenta = '2.1.02.01.003'"},
        {"payment of part of a charge", "SELECT COUNT(*) FROM aplicaciones_de_documentos a JOIN documentos_contables g "
                                        "ON g.id_documento_contable = a.idf_documento_aplicado JOIN documentos_contables p "
                                        "ON p.id_documento_contable = a.idf_documento_contable JOIN tipos_de_documento t "
                                        "ON t.id_tipo_de_documento = p.idf_tipo_de_documento "
                                        "WHERE t.nombre_corto IN ('COBRO', 'PAGO') AND a.valor_base < g.valor"},
        {"withholding certificate", "SELECT COUNT(*) FROM documentos_contables WHERE retencion_isr > 0 AND constancia_retencion_isr IS NOT NULL"},
        {"charge applied over its value", "SELECT COUNT(*) FROM documentos_contables g WHERE g.monto_aplicado_cxc + g.monto_aplicado_cxp > g.valor"},
        {"payment applied to several charges", "SELECT COUNT(*) FROM (SELECT idf_documento_contable FROM aplicaciones_de_documentos "
                                               "GROUP BY 1 HAVING COUNT(*) > 1)"},
        {"payment in dollars", "SELECT COUNT(*) FROM aplicaciones_de_documentos a JOIN documentos_contables p ON p.id_documento_contable = "
                               "a.idf_documento_contable WHERE p.idf_moneda = 'USD'"},
        {"cost of sales in each year", "SELECT IIF(COUNT(DISTINCT EXTRACT(YEAR FROM d.fecha)) = 2, 1, 0) FROM detalles_de_documentos l "
                                       "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
                                       "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                                       "WHERE c.cuenta = '5.1.01.01.001' AND l.debe > 0"},
        {"a VAT return each month", "SELECT IIF(COUNT(*) = 24, 1, 0) FROM documentos_contables WHERE form_iva_numero IS NOT NULL"},
        {"depreciation each month after the first", "SELECT IIF(COUNT(*) = 23, 1, 0) FROM documentos_contables WHERE descripcion STARTING WITH 'Depreciación de '"},
    };
    // The texts are read as UTF-8 because one of them searches for an accented word.
    for (const auto& c : clases)
        EXPECT_GT(numero_de(*tr, QString::fromUtf8(c.sql)), 0) << c.que;

    // One number missing from the credit sales' series, and only one.
    QList<int> numeros;
    // The cast makes the order numeric; sorted as text, 10 would come before 9 and the first and
    // last numbers would be wrong.
    rt::Statement s(*tr, QStringLiteral("SELECT CAST(d.numero AS INTEGER) FROM documentos_contables d JOIN tipos_de_documento t "
                                        "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE t.nombre_corto = 'VENTA' ORDER BY 1"));
    ASSERT_EQ(s.open(), 0);
    std::int32_t n = 0;
    while (s.fetch({n}) == 0)
        numeros << n;
    ASSERT_FALSE(numeros.isEmpty());
    // The span must hold one number more than were found. With 1 to 10 and 4 missing, there are 9
    // numbers and 10 - 1 + 1 = 10 = 9 + 1. The gap has to lie inside the series, since a number
    // missing at either end would only shorten the span.
    EXPECT_EQ(numeros.last() - numeros.first() + 1, numeros.size() + 1);

    // Customers and suppliers: in the catalogue, on their documents, and with valid NITs.
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t "
                                            "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE t.libro <> 'N' "
                                            "AND NOT EXISTS (SELECT 1 FROM clientes_y_proveedores p WHERE p.idf_empresa = d.idf_empresa "
                                            "AND p.nit = d.nit AND p.nombre = d.nombre)")),
              0);
    // UNION drops repeats, so a NIT used on many documents is checked once. NULL is excluded only
    // for documents, so one in the catalogue would reach the check and fail.
    rt::Statement nits(*tr, QStringLiteral("SELECT nit FROM clientes_y_proveedores UNION SELECT nit FROM documentos_contables WHERE nit IS NOT NULL"));
    ASSERT_EQ(nits.open(), 0);
    QString nit;
    int cuantos = 0;
    while (nits.fetch({nit}) == 0) {
        ++cuantos;
        EXPECT_EQ(texto_de(*tr, QStringLiteral("SELECT fn_nit_valido(?) FROM rdb$database"), {nit}), QStringLiteral("S")) << nit.toStdString();
    }
    // Keeps the loop above from passing on an empty or almost empty list.
    EXPECT_GT(cuantos, 10);

    // At the end: money and goods are not negative, liabilities and equity not debit,
    // accumulated depreciation not debit, the output VAT of the last month returned.
    const auto saldos = montos(*tr, QStringLiteral("SELECT c.cuenta, SUM(l.debe - l.haber) FROM detalles_de_documentos l "
                                                   "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable GROUP BY 1"),
                               {});
    for (auto i = saldos.cbegin(); i != saldos.cend(); ++i) {
        const QString& cuenta = i.key();
        // The accounts under 1.2.02 must be tested here, before the branch for 1, because they
        // share that first digit but carry credit balances. Accounts starting with other digits,
        // such as the cost account 5.1.01.01.001, are not limited in sign.
        if (cuenta.startsWith(u'2') || cuenta.startsWith(u'3') || cuenta.startsWith(QStringLiteral("1.2.02"))) {
            EXPECT_LE(i.value(), Decimal(0)) << cuenta.toStdString();
        } else if (cuenta.startsWith(u'1')) {
            EXPECT_GE(i.value(), Decimal(0)) << cuenta.toStdString();
        }
    }
    // The shared checks let the last month go without its return; these books run to the end of
    // their second year, so here that month's output VAT must be cleared too.
    EXPECT_EQ(saldos.value(QStringLiteral("2.1.02.01.001")), Decimal(0));
    // Stricter than the loop, which would also accept a zero balance on this account.
    EXPECT_GT(saldos.value(QStringLiteral("1.1.01.02.001")), Decimal(0));
}
