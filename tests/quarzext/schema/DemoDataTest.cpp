/*
 * Builds databases that start as the full demo or as the bare schema, then checks by SQL what the
 * start-up check and the book generator leave in them. The database tests open their own
 * TestDatabase, connect, and mostly compare a COUNT read through `number` with the figure
 * expected; where the query looks for offending rows, that figure is 0. `unbalanced_sql` serves
 * the connected tests and the run of the command-line tool alike, so both judge balance by one
 * definition. Expected years and months come from today's date or from the generator's options.
 * The password test works on hashes alone, without a database.
 */
#include "access/contrasenas.h"
#include "core/Clock.h"
#include "db/FirebirdEnvironment.h"
#include "db/SchemaMigrator.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/f_revisar_base_de_datos.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

using rt::Decimal;
using rt::Transaction;

namespace {

// Runs a query that yields one integer. Because it returns a value it uses EXPECT, gtest's ASSERT
// being limited to void functions, so the calling test goes on after a failed query.
std::int64_t number(Transaction& tr, const QString& sql, const rt::Args& in = {})
{
    // No COUNT gives -1, so a query that fails and leaves this untouched cannot pass for "no
    // offending rows" where 0 is expected.
    std::int64_t n = -1;
    EXPECT_EQ(tr.select_into(sql, in, {n}), 0) << sql.toStdString() << ": " << tr.sql_err_text().toStdString();
    return n;
}

// Documents whose debits and credits differ, and active documents without lines (a voided
// one keeps none).
const QString unbalanced_sql = QStringLiteral(
    "SELECT COUNT(*) FROM documentos_contables d WHERE "
    "(SELECT COALESCE(SUM(l.debe), 0) - COALESCE(SUM(l.haber), 0) FROM detalles_de_documentos l "
    " WHERE l.idf_documento_contable = d.id_documento_contable) <> 0 "
    "OR (d.estado_del_documento = 'A' "
    "    AND NOT EXISTS (SELECT 1 FROM detalles_de_documentos l WHERE l.idf_documento_contable = d.id_documento_contable))");

} // namespace

// Goes from the login down to the company's tables. `empresa`, read once, is the key that the
// later counts filter by, so an ASSERT ends the test early when the connection, the hash or the
// company cannot be read.
TEST(DemoData, ANewDatabaseGetsTheAdministratorAndTheDemoCompany)
{
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM empresas")), 1);
    QString hash;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT password FROM usuarios WHERE id_usuario = ?"), {"admin"}, {hash}), 0);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    // The null QString stands for a login with nothing typed. The next check shows that the hash
    // is not one that accepts everything: the user's own name is refused.
    EXPECT_TRUE(qz::contrasena_valida(hash, QString())) << "the login's hint: no password, just Enter";
    EXPECT_FALSE(qz::contrasena_valida(hash, QStringLiteral("admin")));

    QString empresa, mascara, moneda;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT id_empresa, mascara_cuenta, idf_moneda FROM empresas"), {},
                              {empresa, mascara, moneda}),
              0);
    EXPECT_EQ(mascara, QStringLiteral("#.#.##.##.###"));
    EXPECT_EQ(moneda, QStringLiteral("GTQ"));
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM monedas WHERE idf_empresa = ? AND id_moneda IN ('GTQ', 'USD')"), {empresa}), 2);
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM sucursales WHERE idf_empresa = ?"), {empresa}), 2);
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_bancarias WHERE idf_empresa = ?"), {empresa}), 2);
    // Two fiscal years: last year closed, this year's months open (its closing period is not).
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM periodos_anuales WHERE idf_empresa = ?"), {empresa}), 2);
    // A fiscal year has thirteen periods, the twelve months and the closing one, and two years
    // make 26. The next query counts the closing ones by their correlative 13, one for each year.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE idf_empresa = ?"), {empresa}), 26);
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE correlativo = 13 AND nombre STARTING WITH 'Cierre de '")), 2);
    const int hoy = rt::Clock::today().year();
    // One number checks both years, the latest times 100 plus the earliest. If today is in 2025,
    // both sides are 202500 + 2024 = 204524.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT MAX(ano) * 100 + MIN(ano) FROM periodos_anuales")), hoy * 100 + hoy - 1);
    // Counts the periods whose flag is already the one expected, so 26 means that none is wrong.
    // IIF expects 'S' for periods 1 to 12 of the current year and 'N' for its period 13 and the
    // thirteen of last year: 12 open and 14 closed.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = "
                                         "m.idf_periodo_anual WHERE m.periodo_abierto = IIF(a.ano = ? AND m.correlativo < 13, 'S', 'N')"),
                         {std::int16_t(hoy)}),
              26);
    EXPECT_GE(number(*tr, QStringLiteral("SELECT COUNT(*) FROM tipos_de_documento WHERE idf_empresa = ?"), {empresa}), 4);
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM derechos WHERE idf_usuario = 'admin' AND derecho = '9'")), 1);
}

TEST(DemoData, ASchemaWithoutUsersGetsTheAdministratorButNoSecondDemo)
{
    // What a start cut short between the migrations and the administrator used to leave.
    TestDatabase db(TestDatabase::Content::Schema);
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    // The test means nothing unless the schema starts without users, so this precondition stops it
    // at once.
    ASSERT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM usuarios")), 0);
    QString error;
    // The first run finds no users and has to add the administrator; the second, further down,
    // finds one and has to leave the count at 1.
    ASSERT_TRUE(qz::revisar_base_de_datos(*tr, &error)) << error.toStdString();
    QString hash;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT password FROM usuarios WHERE id_usuario = ?"), {"admin"}, {hash}), 0);
    EXPECT_TRUE(qz::contrasena_valida(hash, QString()));
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM empresas")), 0) << "the demo is for new databases only";
    // A database that has users keeps them as they are.
    ASSERT_TRUE(qz::revisar_base_de_datos(*tr, &error)) << error.toStdString();
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM usuarios")), 1);
}

TEST(DemoData, TheChartOfAccountsFollowsTheMask)
{
    // Reads each account with its parent's number, and checks from the number alone what the
    // level, the parent and the totalling flag have to be.
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    // The LEFT JOIN keeps the accounts of level 1, which have no parent; an inner join would drop
    // them and the check for a null parent would not run.
    rt::Statement s(*tr, QStringLiteral("SELECT c.cuenta, c.nivel, p.cuenta, c.totalizadora FROM cuentas_contables c "
                                        "LEFT JOIN cuentas_contables p ON p.id_cuenta_contable = c.idf_cuenta_padre"));
    ASSERT_EQ(s.open(), 0);
    QString cuenta, padre, totalizadora;
    std::int32_t nivel = 0;
    int n = 0;
    // Digits of each part under the mask #.#.##.##.###. The number 1.1.04.01.001 splits into parts
    // of 1, 1, 2, 2 and 3 digits, so its level is 5.
    const int digits_per_level[] = {1, 1, 2, 2, 3};
    while (s.fetch({cuenta, nivel, padre, totalizadora}) == 0) {
        ++n;
        const QStringList parts = cuenta.split(u'.');
        EXPECT_EQ(parts.size(), nivel) << cuenta.toStdString();
        for (int i = 0; i < parts.size(); ++i)
            EXPECT_EQ(parts[i].size(), digits_per_level[i]) << cuenta.toStdString();
        // The parent's number is the account's own without its last part: 1.1.04 must hang from
        // 1.1. This ties the stored key of the parent to the visible numbering.
        if (nivel > 1)
            EXPECT_EQ(padre, cuenta.left(cuenta.lastIndexOf(u'.'))) << cuenta.toStdString();
        else
            EXPECT_TRUE(padre.isNull());
        // Levels 1 to 4 add up the accounts below them and level 5 takes the entries, which the
        // query after the loop confirms from the side of the lines.
        EXPECT_EQ(totalizadora, nivel < 5 ? QStringLiteral("S") : QStringLiteral("N")) << cuenta.toStdString();
    }
    // Without a least number of accounts, a query that returned no rows would skip the loop and
    // pass.
    EXPECT_GT(n, 50);
    // Entries go only to accounts of the last level.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos l JOIN cuentas_contables c "
                                         "ON c.id_cuenta_contable = l.idf_cuenta_contable WHERE c.totalizadora = 'S'")),
              0);
}

TEST(DemoData, EveryDocumentIsBalancedAndNumberedInItsPeriod)
{
    // Checks balance document by document and then over the whole ledger, and afterwards how the
    // documents are spread over the periods and numbered within them.
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    EXPECT_GE(number(*tr, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos")), 1200);
    EXPECT_EQ(number(*tr, unbalanced_sql), 0);
    Decimal debe, haber;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT SUM(debe), SUM(haber) FROM detalles_de_documentos"), {}, {debe, haber}), 0);
    EXPECT_EQ(debe, haber);
    // Equal sums would also hold for an empty or trivial ledger; the floor rules that out.
    EXPECT_GT(debe, Decimal(100000));
    // Each month up to this one has documents, and so has the closed year's closing period;
    // the open year's closing period and the months to come have none.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales m WHERE NOT EXISTS (SELECT 1 FROM documentos_contables d "
                                         "WHERE d.idf_periodo_mensual = m.id_periodo_mensual) AND m.mes <= ? AND NOT (m.correlativo = 13 AND "
                                         "m.idf_periodo_anual = (SELECT FIRST 1 id_periodo_anual FROM periodos_anuales ORDER BY ano DESC))"),
                         {rt::Clock::today()}),
              0);
    // The closed year gives twelve months and its closing period, and the open year the months up
    // to the current one. In June that is 12 + 1 + 6 = 19 periods with documents.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(DISTINCT idf_periodo_mensual) FROM documentos_contables")),
              12 + 1 + rt::Clock::today().month());
    // The period counter is the last number given, and the numbers run 1..n.
    EXPECT_EQ(number(*tr, QStringLiteral(
                              "SELECT COUNT(*) FROM periodos_mensuales p WHERE p.sq_doctos_en_periodo <> "
                              "(SELECT COUNT(*) FROM documentos_contables d WHERE d.idf_periodo_mensual = p.id_periodo_mensual) "
                              "OR p.sq_doctos_en_periodo <> COALESCE((SELECT MAX(secuencia_mes_fiscal) FROM documentos_contables d "
                              " WHERE d.idf_periodo_mensual = p.id_periodo_mensual), 0)")),
              0);
    // Documents fall in the month of their period.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN periodos_mensuales p "
                                         "ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                         "WHERE EXTRACT(MONTH FROM d.fecha) <> EXTRACT(MONTH FROM p.mes) "
                                         "OR EXTRACT(YEAR FROM d.fecha) <> EXTRACT(YEAR FROM p.mes)")),
              0);
}

TEST(DemoData, SalesAndPurchasesCarryTheirVat)
{
    // The comparisons here count documents that break a rule, which a demo without such documents
    // would also satisfy. The counts required to be above zero make sure that several kinds of
    // taxed document do exist.
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    // The VAT split covers the value of a document of the VAT books.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t "
                                         "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE t.libro <> 'N' AND d.valor <> "
                                         "d.bienes + d.servicios + d.importaciones + d.exportaciones + d.combustibles + d.otros_impuestos")),
              0);
    // A cheque's or a deposit's value, in its currency, is what it moves on its bank account.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t "
                                         "ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
                                         "JOIN cuentas_bancarias b ON b.id_cuentabancaria = t.idf_cuentabancaria "
                                         "WHERE ROUND(d.valor * d.tasa_de_cambio, 2) <> ABS((SELECT SUM(l.debe - l.haber) FROM detalles_de_documentos l "
                                         "WHERE l.idf_documento_contable = d.id_documento_contable "
                                         "AND l.idf_cuenta_contable = b.idf_cuenta_contable))")),
              0);
    EXPECT_GT(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE iva > 0 AND forma_del_iva = 2")), 0);
    EXPECT_GT(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE iva > 0 AND forma_del_iva = 1")), 0);
    EXPECT_GT(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE galoness > 0 AND otros_impuestos > 0")), 0);
    EXPECT_GT(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE exportaciones > 0 AND importacion_o_exportacion = 'E'")), 0);
    // The VAT of a document of the VAT books is its line on the VAT account (the month's VAT
    // return moves both VAT accounts too).
    EXPECT_EQ(number(*tr, QStringLiteral(
                              "SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t "
                              "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE t.libro <> 'N' AND d.iva <> "
                              "(SELECT COALESCE(SUM(l.debe + l.haber), 0) FROM detalles_de_documentos l JOIN cuentas_contables c "
                              " ON c.id_cuenta_contable = l.idf_cuenta_contable "
                              " WHERE l.idf_documento_contable = d.id_documento_contable AND c.cuenta IN ('1.1.04.01.001', '2.1.02.01.001'))")),
              0);
    // The demo writes the VAT the document writer would take from the lines.
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables d JOIN tipos_de_documento t "
                                         "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE t.libro IN ('C', 'V') "
                                         "AND d.iva <> (SELECT i.iva FROM pr_iva_de_lineas(d.id_documento_contable) i)")),
              0);
}

// Every text of the demo is stored as written, once encoded: none holds "Ã", what UTF-8 read
// as Latin-1 leaves of "ó" or "á".
TEST(DemoData, NoTextIsEncodedTwice)
{
    // The search goes over the text columns of the database as its own catalogue lists them, so a
    // column added to the schema later is covered without a change here.
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    // Table and column names cannot be statement parameters, so the block builds a COUNT for each
    // column as text and runs it with EXECUTE STATEMENT. The catalogue query leaves out system
    // tables and views. SUSPEND returns a row only for a column with a match, so a correct
    // database gives an empty result.
    rt::Statement s(*tr, QStringLiteral(
        "EXECUTE BLOCK RETURNS (columna VARCHAR(130)) AS "
        "DECLARE tabla VARCHAR(63); DECLARE campo VARCHAR(63); DECLARE n INTEGER; "
        "BEGIN "
        "  FOR SELECT TRIM(rf.rdb$relation_name), TRIM(rf.rdb$field_name) FROM rdb$relation_fields rf "
        "      JOIN rdb$relations r ON r.rdb$relation_name = rf.rdb$relation_name "
        "      JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source "
        "      WHERE COALESCE(r.rdb$system_flag, 0) = 0 AND r.rdb$view_blr IS NULL AND f.rdb$field_type IN (14, 37) "
        "      INTO :tabla, :campo DO "
        "  BEGIN "
        "    EXECUTE STATEMENT 'SELECT COUNT(*) FROM \"' || tabla || '\" WHERE \"' || campo || '\" LIKE ''%Ã%''' INTO :n; "
        "    columna = tabla || '.' || campo; "
        "    IF (n > 0) THEN SUSPEND; "
        "  END "
        "END"));
    // ASSERT matters because a block that failed to open would give no rows, which looks the same
    // as no damaged text.
    ASSERT_EQ(s.open({}), 0) << tr->sql_err_text().toStdString();
    QStringList con_a;
    QString columna;
    while (s.fetch({columna}) == 0)
        con_a << columna;
    EXPECT_TRUE(con_a.isEmpty()) << con_a.join(u' ').toStdString();
    // The counterpart of the empty search: a known name with accents is found by an exact
    // comparison, so the demo's texts are present and have not merely lost their accented letters.
    EXPECT_GT(number(*tr, QStringLiteral("SELECT COUNT(*) FROM cuentas_bancarias WHERE nombre = 'Cuenta de depósitos en dólares'")), 0)
        << "the texts are there, written right";
}

TEST(DemoData, IsqlSeesTheSameBalancedBooks)
{
    // Puts the balance questions to a separate process, Firebird's own command-line tool, and
    // reads its printed output, so the result does not rest on this program's database classes
    // alone.
    TestDatabase db(TestDatabase::Content::Demo);
    QProcess isql;
    isql.setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.path()});
    ASSERT_TRUE(isql.waitForStarted(10000));
    // SET LIST ON prints each column on its own line as name and value, the form the patterns
    // below look for. Firebird turns unquoted aliases into capitals, hence DESCUADRADOS for
    // descuadrados.
    isql.write((QStringLiteral("SET LIST ON;\nSELECT (") + unbalanced_sql + QStringLiteral(") AS descuadrados FROM rdb$database;\n"
               "SELECT SUM(debe) - SUM(haber) AS diferencia, COUNT(*) AS lineas FROM detalles_de_documentos;\n"))
                   .toUtf8());
    // End of input is what makes isql finish, as the script has no QUIT; with the channel left
    // open, the wait below would run out.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(30000));
    const QString out = QString::fromUtf8(isql.readAllStandardOutput());
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("DESCUADRADOS\\s+0\\b")))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("DIFERENCIA\\s+0\\.00\\b")))) << out.toStdString();
    auto tr = db.connect();
    const std::int64_t lines = number(*tr, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos"));
    // The word boundary makes the pattern take the whole number: a count of 120 does not match a
    // printed 1200.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("LINEAS\\s+%1\\b").arg(lines)))) << out.toStdString();
}

TEST(DemoData, TheCheckOfAnExistingDatabaseAddsNothing)
{
    TestDatabase db(TestDatabase::Content::Demo);
    auto tr = db.connect();
    // Taken before the check runs, so that the comparison at the end does not depend on how many
    // documents the demo holds on the day.
    const std::int64_t docs = number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables"));
    QString error;
    ASSERT_TRUE(qz::revisar_base_de_datos(*tr, &error)) << error.toStdString();
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM empresas")), 1);
    EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables")), docs);
}

TEST(DemoData, TheGeneratorIsRepeatableAndSizedByLines)
{
    // Generates two years into a fresh schema and returns the number of lines and the sum of the
    // debits. Since each call has its own database, two equal pairs mean that the generator
    // depends on its options and not on what was there before.
    auto write = [](std::int64_t lineas) {
        TestDatabase db(TestDatabase::Content::Schema);
        auto tr = db.connect();
        qz::GeneradorDeLibros::Opciones o;
        o.ano_inicial = 2023;
        o.anos = 2;
        o.lineas = lineas;
        qz::GeneradorDeLibros::Resultado r;
        QString error;
        EXPECT_TRUE(qz::GeneradorDeLibros::generar(*tr, o, &error, &r)) << error.toStdString();
        EXPECT_EQ(tr->commit(), 0);
        Decimal debe;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT SUM(debe) FROM detalles_de_documentos"), {}, {debe}), 0);
        // The generator's own report of its lines must match the rows stored, because the size
        // limits below are checked on that report.
        EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos")), r.lineas);
        EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales")), 26);
        EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM periodos_mensuales WHERE periodo_abierto = 'S'")), 12)
            << "only the last year is open";
        EXPECT_EQ(number(*tr, unbalanced_sql), 0);
        return std::make_pair(r.lineas, debe);
    };
    const auto a = write(3000);
    const auto b = write(3000);
    EXPECT_EQ(a, b);
    EXPECT_GE(a.first, 3000);
    // 24 months with up to 6 extra lines each, and 40 for the closing entry, allow 3000 + 144 + 40
    // = 3184, so the count must lie between 3000 and 3183.
    EXPECT_LT(a.first, 3000 + 24 * 6 + 40) << "at most one document's lines over each month's share, and the closing entry";
}

// The demo stops at the day it is made: a user finds no sale dated next week, and every month,
// the one under way too, has its fuel.
TEST(DemoData, NothingIsDatedAfterTheLastDayAndEveryMonthHasFuel)
{
    // The dates are chosen at the edges: the first day of a year, a leap day, the middle of a
    // month, and the middle and the end of December. Each gets its own database, and SCOPED_TRACE
    // names the date in a failure.
    for (const QDate hasta : {QDate(2025, 1, 1), QDate(2024, 2, 29), QDate(2025, 6, 15), QDate(2026, 12, 14), QDate(2026, 12, 31)}) {
        SCOPED_TRACE(hasta.toString(Qt::ISODate).toStdString());
        TestDatabase db(TestDatabase::Content::Schema);
        auto tr = db.connect();
        qz::GeneradorDeLibros::Opciones o;
        o.ano_inicial = hasta.year() - 1;
        o.anos = 2;
        o.lineas = 1200;
        o.hasta = hasta;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(*tr, o, &error)) << error.toStdString();
        // A form date that is null compares as unknown in SQL, so a document without that form is
        // not counted as late.
        EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE fecha > ? OR form_iva_fecha > ? "
                                             "OR form_isr1_fecha > ? OR form_igss_fecha > ?"),
                         {hasta, hasta, hasta, hasta}),
                  0);
        EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(*) FROM activos_fijos WHERE fecha_de_adquisicion > ?"), {hasta}), 0);
        // The whole first year and the months of the second up to the last day: 13 for 1 January
        // 2025 and 14 for 29 February 2024.
        const int meses = 12 + hasta.month();
        // Year times 100 plus month makes one number for each calendar month, such as 202402, so
        // the same month of the two years counts twice.
        EXPECT_EQ(number(*tr, QStringLiteral("SELECT COUNT(DISTINCT EXTRACT(YEAR FROM fecha) * 100 + EXTRACT(MONTH FROM fecha)) "
                                             "FROM documentos_contables WHERE galoness > 0 OR galonesd > 0")),
                  meses);
        EXPECT_GT(number(*tr, QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE fecha = ?"), {hasta}), 0)
            << "the last day has its documents";
        EXPECT_GE(number(*tr, QStringLiteral("SELECT COUNT(*) FROM detalles_de_documentos")), 1200);
        EXPECT_EQ(number(*tr, unbalanced_sql), 0);
    }
}

TEST(Passwords, AreSaltedHashesThatOnlyTheirPasswordMatches)
{
    // Hashing one password twice has to give two texts that both accept it, so a stored hash can
    // be checked with contrasena_valida but not by comparing it with a new hash.
    const QString a = qz::hash_de_contrasena(QStringLiteral("secreto"));
    const QString b = qz::hash_de_contrasena(QStringLiteral("secreto"));
    EXPECT_NE(a, b) << "salted";
    EXPECT_TRUE(qz::contrasena_valida(a, QStringLiteral("secreto")));
    EXPECT_TRUE(qz::contrasena_valida(b, QStringLiteral("secreto")));
    EXPECT_FALSE(qz::contrasena_valida(a, QStringLiteral("Secreto")));
    EXPECT_FALSE(qz::contrasena_valida(QStringLiteral("secreto"), QStringLiteral("secreto"))) << "a plain text is no hash";
    // An empty stored value accepts nothing, not even an empty password. The administrator's login
    // without a password works because a real hash of the empty text is stored.
    EXPECT_FALSE(qz::contrasena_valida(QString(), QString()));
}
