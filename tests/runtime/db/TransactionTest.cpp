/*
 * Runs Transaction and Statement against a real database: units of work, result codes, exact
 * values, cursors, locks, threads and lost connections. Calls answer 0 for success, 100 for no row
 * and -1 for failure, and leave the engine's code, text and row count on the Transaction, where
 * the next call replaces them. A unit of work is open from connect on, and each COMMIT or ROLLBACK
 * begins another. Later tests cover a connection that is not free: run_apart lends it to another
 * thread and begin_snapshot keeps it for reading, and calls that would disturb either are refused.
 */
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "platform/Paths.h"
#include "support/TestDatabase.h"
#include "support/hilos_que_no_arrancan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

using rt::Decimal;
using rt::Statement;
using rt::Transaction;
using rt::Value;

namespace {

// The text has to be a valid number, since the result of parse is dereferenced without a check.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

// A table for the tests, committed.
void create_table(Transaction& tr)
{
    // An ASSERT in a helper leaves only the helper, so after a failure here the calling test goes
    // on and fails again at its first use of the table.
    ASSERT_EQ(tr.execute_immediate(QStringLiteral("CREATE TABLE cuentas (id VARCHAR(20) NOT NULL PRIMARY KEY, "
                                                  "nombre VARCHAR(100), monto NUMERIC(18,2), tasa NUMERIC(18,6), "
                                                  "fecha DATE, activa CHAR(1))")),
              0)
        << tr.sql_err_text().toStdString();
    // Firebird lets rows be written to a new table, and other connections see it, only once its
    // creation is committed.
    ASSERT_EQ(tr.commit(), 0) << tr.sql_err_text().toStdString();
}

// The table name is joined to the text because a parameter cannot stand for a name. A failed
// SELECT leaves -1, which no expected count equals. The count runs in the open unit of tr, so it
// includes rows that tr has not yet committed.
std::int64_t count(Transaction& tr, const QString& table = QStringLiteral("cuentas"))
{
    std::int64_t n = -1;
    EXPECT_EQ(tr.select_into(QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, {n}), 0) << tr.sql_err_text().toStdString();
    return n;
}

} // namespace

TEST(Transaction, ConnectsThroughTheDataSourceAndKeepsATransactionOpen)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    EXPECT_TRUE(tr->is_connected());
    EXPECT_EQ(tr->sql_code(), 0);
    EXPECT_EQ(tr->connected_database(), db.database());
    // A non-null fb_transaction right after connect shows that work can start without an explicit
    // begin.
    EXPECT_NE(tr->fb_transaction(), nullptr);
    EXPECT_EQ(tr->commit(), 0);
    EXPECT_NE(tr->fb_transaction(), nullptr) << "COMMIT begins the next transaction";
    EXPECT_EQ(tr->rollback(), 0);
    EXPECT_NE(tr->fb_transaction(), nullptr) << "ROLLBACK begins the next transaction";
    EXPECT_EQ(tr->disconnect(), 0);
    EXPECT_FALSE(tr->is_connected());
    // The object outlives its connection: a COMMIT with nothing connected answers -1 with a fixed
    // text instead of passing as an empty success.
    EXPECT_EQ(tr->commit(), -1);
    EXPECT_EQ(tr->sql_err_text(), QStringLiteral("No conectado"));
}

TEST(Transaction, CommitIsSeenFromASecondConnectionAndRollbackIsNot)
{
    TestDatabase db;
    auto a = db.connect();
    auto b = db.connect();
    ASSERT_TRUE(a && b);
    create_table(*a);
    ASSERT_EQ(a->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"1", "Caja"}), 0);
    EXPECT_EQ(a->sql_n_rows(), 1);
    EXPECT_EQ(count(*b), 0) << "uncommitted work is not seen";
    ASSERT_EQ(a->commit(), 0);
    ASSERT_EQ(b->commit(), 0); // read committed: a new statement sees it anyway
    EXPECT_EQ(count(*b), 1);

    ASSERT_EQ(a->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"2", "Bancos"}), 0);
    ASSERT_EQ(a->rollback(), 0);
    // A connection sees its own uncommitted rows, so 1 here shows that the second row is really
    // gone and not just hidden from b.
    EXPECT_EQ(count(*a), 1);
    EXPECT_EQ(count(*b), 1);
}

TEST(Transaction, DisconnectCommitsTheWorkInProgress)
{
    TestDatabase db;
    auto a = db.connect();
    ASSERT_TRUE(a);
    create_table(*a);
    ASSERT_EQ(a->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES (?)"), {"1"}), 0);
    // Nothing commits the insert by hand, so the row that b finds was committed by disconnect.
    // Work to be thrown away needs a rollback before this call.
    ASSERT_EQ(a->disconnect(), 0);
    auto b = db.connect();
    EXPECT_EQ(count(*b), 1);
}

TEST(Transaction, SelectIntoAnswers100WhenThereIsNoRowAndMinus811ForSeveral)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    QString nombre = QStringLiteral("sin tocar");
    // No row is an answer, not an error: the code is 100, the row count 0 and the text empty. A
    // caller that tests only for -1 would take it for a row.
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT nombre FROM cuentas WHERE id = ?"), {"no existe"}, {nombre}), 100);
    EXPECT_EQ(tr->sql_code(), 100);
    EXPECT_EQ(tr->sql_n_rows(), 0);
    EXPECT_TRUE(tr->sql_err_text().isEmpty());

    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"1", "Caja"}), 0);
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"2", "Bancos"}), 0);
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT nombre FROM cuentas WHERE id = ?"), {"2"}, {nombre}), 0);
    EXPECT_EQ(nombre, QStringLiteral("Bancos"));
    EXPECT_EQ(tr->sql_n_rows(), 1);
    // Two rows match and there is no ORDER BY, so taking the first would make the answer depend on
    // the scan order. It is an error with -811 instead.
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT nombre FROM cuentas"), {}, {nombre}), -1);
    EXPECT_EQ(tr->sql_db_code(), -811);
    EXPECT_FALSE(tr->sql_err_text().isEmpty());
}

TEST(Transaction, DuplicateKeyAnswersMinus803WithTheDatabasesText)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES (?)"), {"1"}), 0);
    EXPECT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES (?)"), {"1"}), -1);
    EXPECT_EQ(tr->sql_code(), -1);
    EXPECT_EQ(tr->sql_db_code(), -803);
    // The text is the engine's own, so the test accepts either the name of the primary key or the
    // word unique, in upper or lower case.
    EXPECT_TRUE(tr->sql_err_text().contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive)
                || tr->sql_err_text().contains(QStringLiteral("unique"), Qt::CaseInsensitive))
        << tr->sql_err_text().toStdString();
    // A failed statement does not end the transaction: the first insert is still there.
    EXPECT_EQ(count(*tr), 1);
}

TEST(Transaction, AFailureInsideAChangeLeavesNothingHalfWrittenAfterRollback)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    const QString insert = QStringLiteral("INSERT INTO cuentas (id, monto) VALUES (?, ?)");
    ASSERT_EQ(tr->execute(insert, {"1", dec("10.00")}), 0);
    ASSERT_EQ(tr->execute(insert, {"2", dec("20.00")}), 0);
    // The ids are 1, 2 and 1 again. The failed third insert undoes only itself, so the first two
    // rows are still pending, and it is the rollback that takes the count from 2 to 0.
    ASSERT_EQ(tr->execute(insert, {"1", dec("30.00")}), -1); // the third fails
    ASSERT_EQ(tr->rollback(), 0);
    EXPECT_EQ(count(*tr), 0);
}

TEST(Transaction, NumericTravelsExactlyBothWays)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    const QString insert = QStringLiteral("INSERT INTO cuentas (id, monto, tasa) VALUES (?, ?, ?)");
    // The first two are 999999999999999999 hundredths with either sign, 18 digits, the full
    // declared precision. A double holds about 15 to 17 digits and would lose the cents. The rest
    // cover small values of both signs, zero, and 12345.60, whose last 0 must come back.
    const char* amounts[] = {"9999999999999999.99", "-9999999999999999.99", "0.07", "0.01", "-0.01", "0.00", "12345.60"};
    int i = 0;
    for (const char* a : amounts)
        ASSERT_EQ(tr->execute(insert, {QString::number(++i), dec(a), dec("0.000001")}), 0) << a << tr->sql_err_text().toStdString();
    // Starting the counter again pairs each id with the amount it was inserted with: id 3 is 0.07.
    i = 0;
    for (const char* a : amounts) {
        // A Value takes whatever type the column arrives as, so it can show that NUMERIC comes as
        // Decimal and not as a floating number. The typed variable tasa covers the other way of
        // reading.
        Value monto;
        Decimal tasa;
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT monto, tasa FROM cuentas WHERE id = ?"), {QString::number(++i)},
                                  {monto, tasa}),
                  0);
        ASSERT_EQ(monto.type(), Value::Type::Decimal);
        EXPECT_EQ(monto.to_decimal()->to_string().toStdString(), a);
        EXPECT_EQ(tasa.to_string(), QStringLiteral("0.000001"));
    }
    // The sum is computed by the database and arrives exact.
    Decimal suma;
    // Ids 1 and 3 hold 9999999999999999.99 and 0.07. Their sum is 1000000000000000006 hundredths,
    // one digit more than the column itself may hold, so the result needs a wider range than its
    // operands.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT SUM(monto) FROM cuentas WHERE id IN ('1', '3')"), {}, {suma}), 0);
    EXPECT_EQ(suma.to_string(), QStringLiteral("10000000000000000.06"));
}

TEST(Transaction, NumericRoundsHalfAwayFromZeroAndReportsOverflow)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    const QString insert = QStringLiteral("INSERT INTO cuentas (id, monto) VALUES (?, ?)");
    // The third decimal does not fit a scale of 2. Half away from zero gives 12.35 and -12.35;
    // half to even would give 12.34, and half up would give -12.34 for the negative one, so the
    // pair tells the three rules apart.
    ASSERT_EQ(tr->execute(insert, {"1", dec("12.345")}), 0);
    ASSERT_EQ(tr->execute(insert, {"2", dec("-12.345")}), 0);
    Decimal a, b;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT monto FROM cuentas WHERE id = '1'"), {}, {a}), 0);
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT monto FROM cuentas WHERE id = '2'"), {}, {b}), 0);
    EXPECT_EQ(a.to_string(), QStringLiteral("12.35"));
    EXPECT_EQ(b.to_string(), QStringLiteral("-12.35"));
    // Too large for NUMERIC(18,2), also when it arrives as a number beyond 64 bits.
    EXPECT_EQ(tr->execute(insert, {"3", dec("99999999999999999.99")}), -1);
    // In hundredths the value is 9999999999999999999, above the signed 64-bit limit of
    // 9223372036854775807. It has to be refused, not wrapped round to some other amount.
    EXPECT_EQ(tr->sql_db_code(), -303) << tr->sql_err_text().toStdString();
    // With 24 digits before the point, this number is past 64 bits even before scaling. The test
    // asks only for a database code, not for a certain one.
    EXPECT_EQ(tr->execute(insert, {"4", dec("123456789012345678901234.5")}), -1);
    EXPECT_NE(tr->sql_db_code(), 0);
}

TEST(Transaction, ValuesOfEveryTypeRoundTrip)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_EQ(tr->execute_immediate(QStringLiteral(
                  "CREATE TABLE t (c_small SMALLINT, c_int INTEGER, c_big BIGINT, c_dbl DOUBLE PRECISION, "
                  "c_date DATE, c_time TIME, c_ts TIMESTAMP, c_bool BOOLEAN, c_char CHAR(3), c_var VARCHAR(50), "
                  "c_blob BLOB SUB_TYPE TEXT, c_num4 NUMERIC(4,1))")),
              0);
    ASSERT_EQ(tr->commit(), 0);
    // A leap day one second and a fraction before midnight: a shift by a time zone or a lost
    // millisecond would change the value.
    const QDateTime ts(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    // In UTF-8 this is 140000 bytes, more than the 65535 that one Firebird blob segment can hold,
    // so the text travels in pieces. That limit is odd and each ñ takes two bytes, so a piece may
    // end in the middle of a character.
    const QString largo = QString(70000, u'ñ');
    // The values follow the order of the columns. 17 November 1858 is day zero of Firebird's
    // dates, so a stored 0 must come back as that date and not as null.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {std::int16_t(-7), std::int32_t(123456), std::int64_t(9000000000000000000LL), 0.5,
                           QDate(1858, 11, 17), QTime(13, 45, 10, 500), ts, true, "S", "Año fiscal ñandú €", largo,
                           dec("-123.4")}),
              0)
        << tr->sql_err_text().toStdString();
    Statement s(*tr, QStringLiteral("SELECT * FROM t"));
    // Preparing is enough to learn the columns, so they are checked before open. Names written
    // without quotes come back in upper case.
    ASSERT_TRUE(s.is_prepared());
    ASSERT_EQ(s.columns().size(), 12);
    EXPECT_EQ(s.columns()[0].name, QStringLiteral("C_SMALL"));
    EXPECT_EQ(s.columns()[11].type, Value::Type::Decimal);
    ASSERT_EQ(s.open(), 0);
    QList<Value> row;
    ASSERT_EQ(s.fetch(row), 0);
    ASSERT_EQ(row.size(), 12);
    EXPECT_TRUE(row[0].same_as(std::int16_t(-7)));
    EXPECT_TRUE(row[1].same_as(std::int32_t(123456)));
    EXPECT_TRUE(row[2].same_as(std::int64_t(9000000000000000000LL)));
    EXPECT_TRUE(row[3].same_as(0.5));
    EXPECT_TRUE(row[4].same_as(QDate(1858, 11, 17)));
    EXPECT_TRUE(row[5].same_as(QTime(13, 45, 10, 500)));
    EXPECT_TRUE(row[6].same_as(ts));
    EXPECT_TRUE(row[7].same_as(true));
    EXPECT_TRUE(row[8].same_as("S")) << "CHAR comes without its padding: " << row[8].to_string().toStdString();
    EXPECT_TRUE(row[9].same_as("Año fiscal ñandú €"));
    EXPECT_EQ(row[10].to_string(), largo);
    EXPECT_EQ(row[11].to_decimal()->to_string(), QStringLiteral("-123.4"));
    // Reaching the end answers 100 and also closes the cursor, so a loop that reads every row
    // needs no close.
    EXPECT_EQ(s.fetch(row), 100);
    EXPECT_FALSE(s.is_open());
}

TEST(Transaction, TextFeedsDatesAndNumbersThroughTheEngine)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    // The date and the amount go in as text and take the type of their columns. The amount has 18
    // digits, so a detour through a double on the way would show in the comparison below.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, fecha, monto) VALUES (?, ?, ?)"),
                          {"1", "2024-01-31", "9999999999999999.99"}),
              0)
        << tr->sql_err_text().toStdString();
    QDate fecha;
    Decimal monto;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT fecha, monto FROM cuentas"), {}, {fecha, monto}), 0);
    EXPECT_EQ(fecha, QDate(2024, 1, 31));
    EXPECT_EQ(monto.to_string(), QStringLiteral("9999999999999999.99"));
    // Text that is no date fails when the statement runs, with -1 and a message, instead of
    // storing a null.
    EXPECT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, fecha) VALUES (?, ?)"), {"2", "no es fecha"}), -1);
    EXPECT_FALSE(tr->sql_err_text().isEmpty());
}

TEST(Transaction, NullsTravelAndTypedVariablesReportThem)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, nombre, monto, fecha) VALUES (?, ?, ?, ?)"),
                          {"1", Value(), Value(), Value()}),
              0);
    // These variables start with real values, so a null that was passed over would leave the old
    // value behind and be noticed.
    Value nombre = QStringLiteral("x");
    Decimal monto = dec("5");
    bool monto_nulo = false;
    QDate fecha(2000, 1, 1);
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT nombre, monto, fecha FROM cuentas"), {},
                              {nombre, rt::Into(monto, &monto_nulo), fecha}),
              0);
    // Null shows differently in each kind of variable: a Value is null itself, a Decimal reports
    // it through the flag given to Into, and a QDate becomes invalid.
    EXPECT_TRUE(nombre.is_null());
    EXPECT_TRUE(monto_nulo);
    EXPECT_FALSE(fecha.isValid());
    // Null is not "" and not 0.
    std::int64_t n = 0;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas WHERE nombre IS NULL AND monto IS NULL"), {}, {n}), 0);
    EXPECT_EQ(n, 1);
}

TEST(Transaction, WrongNumberOfValuesOrVariablesIsAnErrorNotACrash)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    // Two markers and one value. The counts must match in both directions: the SELECT further down
    // has one column for two variables and fails too.
    EXPECT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"1"}), -1);
    EXPECT_FALSE(tr->sql_err_text().isEmpty());
    QString a, b;
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT id FROM cuentas"), {}, {a, b}), -1);
    EXPECT_EQ(tr->execute(QStringLiteral("SELEC mal escrito")), -1);
    // -104 is a text the engine cannot parse, and -204 below is a table it does not know. The
    // connection stays usable after each failure, which the INSERT that follows relies on.
    EXPECT_EQ(tr->sql_db_code(), -104);
    EXPECT_EQ(tr->execute(QStringLiteral("SELECT * FROM no_existe")), -1);
    EXPECT_EQ(tr->sql_db_code(), -204);
    // A value that does not fit its typed variable.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"1", "Caja"}), 0);
    std::int32_t entero = 0;
    // The row is found, but "Caja" cannot become an integer. The call answers -1 and does not pass
    // off a 0 as the stored value.
    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT nombre FROM cuentas"), {}, {entero}), -1);
}

TEST(Transaction, CursorOpenFetchClose)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    // The amounts are i * 150 hundredths: 1.50, 3.00, 4.50, 6.00 and 7.50. Those above 2 are ids 2
    // to 5, which add up to 21.00.
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, monto) VALUES (?, ?)"),
                              {QString::number(i), Decimal::from_scaled(i * 150, 2)}),
                  0);
    Statement c(*tr, QStringLiteral("SELECT id, monto FROM cuentas WHERE monto > ? ORDER BY id"));
    QList<Value> unused;
    EXPECT_EQ(c.fetch(unused), -1) << "fetch before open";
    ASSERT_EQ(c.open({dec("2")}), 0);
    // Opening an open cursor fails but does not disturb it: the loop below still reads all the
    // rows of the first open.
    EXPECT_EQ(c.open({dec("2")}), -1) << "a cursor opens once";
    QString id;
    Decimal monto;
    QStringList ids;
    Decimal total;
    int rc;
    // The loop ends on an error as well as on the last row, so rc is kept and compared with 100
    // afterwards. Without that check, a failed fetch would look like a short result.
    while ((rc = c.fetch({id, monto})) == 0) {
        ids << id;
        total += monto;
    }
    EXPECT_EQ(rc, 100);
    EXPECT_EQ(tr->sql_code(), 100);
    EXPECT_EQ(ids, QStringList({"2", "3", "4", "5"}));
    EXPECT_EQ(total.to_string(), QStringLiteral("21.00"));
    // Open again with another value, close early.
    ASSERT_EQ(c.open({dec("6")}), 0);
    ASSERT_EQ(c.fetch({id, monto}), 0);
    // 6.00 is not above 6, so the only row is id 5 with 7.50. The second open was possible because
    // the loop had reached 100, which closed the cursor.
    EXPECT_EQ(id, QStringLiteral("5"));
    EXPECT_EQ(c.close(), 0);
    // Closing a closed cursor is an error, not a silent success.
    EXPECT_EQ(c.close(), -1);
}

TEST(Transaction, CommitClosesOpenCursors)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES (?)"), {"1"}), 0);
    Statement c(*tr, QStringLiteral("SELECT id FROM cuentas"));
    ASSERT_EQ(c.open(), 0);
    // A cursor lives inside its transaction. A loop that commits between fetches would therefore
    // stop halfway, and it gets -1 and not 100, so the cut is not mistaken for the end of the
    // rows.
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_FALSE(c.is_open());
    QList<Value> row;
    EXPECT_EQ(c.fetch(row), -1);
    // The statement stays prepared for the next transaction.
    ASSERT_EQ(c.open(), 0);
    EXPECT_EQ(c.fetch(row), 0);
}

TEST(Transaction, StatementsOutlivingTheConnectionFailCleanly)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    Statement c(*tr, QStringLiteral("SELECT id FROM cuentas"));
    ASSERT_EQ(c.open(), 0);
    ASSERT_EQ(tr->disconnect(), 0);
    // Disconnecting takes the preparation away from the statements of that connection, but the
    // objects remain and answer -1.
    EXPECT_FALSE(c.is_prepared());
    EXPECT_EQ(c.open(), -1);
    // c was built on a reference to this object and is destroyed after it, so neither its calls
    // nor its end may reach through that reference.
    tr.reset();
    EXPECT_EQ(c.open(), -1); // the transaction object itself is gone
}

TEST(Transaction, DynamicStatementsAreDescribedAtRunTime)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    Statement s(*tr, QStringLiteral("SELECT id AS clave, monto * 2 AS doble, CURRENT_DATE FROM cuentas"));
    ASSERT_TRUE(s.is_prepared());
    EXPECT_TRUE(s.returns_rows());
    // An alias gives the column its name, in upper case, and an expression without one gets its
    // name from the engine. Doubling a NUMERIC keeps it a Decimal.
    EXPECT_EQ(s.column_names(), QStringList({"CLAVE", "DOBLE", "CURRENT_DATE"}));
    EXPECT_EQ(s.columns()[1].type, Value::Type::Decimal);
    EXPECT_EQ(s.columns()[2].type, Value::Type::Date);
    Statement u(*tr, QStringLiteral("UPDATE cuentas SET nombre = ? WHERE id = ?"));
    EXPECT_FALSE(u.returns_rows());
    EXPECT_EQ(u.input_count(), 2);
    // The constructor does not throw on bad text. It leaves the statement unprepared and the error
    // on the Transaction, so is_prepared has to be asked before use.
    Statement bad(*tr, QStringLiteral("SELECT FROM"));
    EXPECT_FALSE(bad.is_prepared());
    EXPECT_EQ(tr->sql_code(), -1);
    EXPECT_EQ(bad.open(), -1);
    // EXECUTE IMMEDIATE of typed text, and the rows an UPDATE touched.
    ASSERT_EQ(tr->execute_immediate(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES ('9', 'O''Brien')")), 0);
    ASSERT_EQ(u.execute({"Nuevo", "9"}), 0);
    EXPECT_EQ(tr->sql_n_rows(), 1);
    // The same prepared UPDATE runs again with other values. Matching no row is still 0, not 100,
    // so only sql_n_rows tells that nothing changed.
    ASSERT_EQ(u.execute({"Nuevo", "no existe"}), 0);
    EXPECT_EQ(tr->sql_n_rows(), 0);
}

TEST(Transaction, ValuesAreNeverPastedIntoTheText)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    // Joined to the SQL between quotes, this text would close the literal and empty the table.
    // Sent as a value it is stored whole, and it also finds its own row when compared.
    const QString evil = QStringLiteral("x'); DELETE FROM cuentas; --");
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"1", evil}), 0);
    QString back;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT nombre FROM cuentas WHERE nombre = ?"), {evil}, {back}), 0);
    EXPECT_EQ(back, evil);
    EXPECT_EQ(count(*tr), 1);
}

TEST(Transaction, ALockedRowTimesOutWithMinus913)
{
    TestDatabase db;
    auto a = db.connect();
    auto b = db.connect();
    create_table(*a);
    ASSERT_EQ(a->execute(QStringLiteral("INSERT INTO cuentas (id, nombre) VALUES (?, ?)"), {"1", "Caja"}), 0);
    ASSERT_EQ(a->commit(), 0);
    b->lock_timeout = 1;
    ASSERT_EQ(b->connect(), 0); // the time-out applies from the next transaction on
    QString nombre;
    // WITH LOCK keeps the row for a until its transaction ends, though nothing is changed. The
    // commit that frees it comes later on this same thread, so without a time-out b's UPDATE could
    // wait forever.
    ASSERT_EQ(a->select_into(QStringLiteral("SELECT nombre FROM cuentas WHERE id = ? WITH LOCK"), {"1"}, {nombre}), 0);
    EXPECT_EQ(b->execute(QStringLiteral("UPDATE cuentas SET nombre = ? WHERE id = ?"), {"Otra", "1"}), -1);
    EXPECT_EQ(b->sql_db_code(), -913) << b->sql_err_text().toStdString();
    ASSERT_EQ(a->commit(), 0);
    // The time-out does not end b's unit. The rollback does, and with a's lock gone the same
    // UPDATE then succeeds.
    ASSERT_EQ(b->rollback(), 0);
    EXPECT_EQ(b->execute(QStringLiteral("UPDATE cuentas SET nombre = ? WHERE id = ?"), {"Otra", "1"}), 0);
}

TEST(Transaction, AMissingDataSourceOrFileFailsAndCreatesNothing)
{
    Transaction tr;
    tr.dbparm = QStringLiteral("ConnectString='DSN=no_existe'");
    EXPECT_EQ(tr.connect(), -1);
    EXPECT_EQ(tr.sql_code(), -1);
    EXPECT_FALSE(tr.sql_err_text().isEmpty());
    EXPECT_FALSE(tr.is_connected());

    const QString missing = QDir(rt::Paths::data_dir()).filePath(QStringLiteral("falta.fdb"));
    // This data source exists and only its file is missing, so the second failure comes from
    // opening the database and not from looking up the name. The message must name the file.
    ASSERT_TRUE(rt::DataSources::write({QStringLiteral("falta"), missing, QStringLiteral("SYSDBA"), {}, {}}));
    tr.dbparm = QStringLiteral("ConnectString='DSN=falta'");
    EXPECT_EQ(tr.connect(), -1);
    EXPECT_TRUE(tr.sql_err_text().contains(QStringLiteral("falta.fdb"))) << tr.sql_err_text().toStdString();
    // A failed connect must not leave an empty database behind, or the next try would succeed
    // against it.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(Transaction, CreateDatabaseNeverOverwrites)
{
    TestDatabase db;
    QString error;
    // The target already exists, so the answer is false with a reason in error. The connection
    // made afterwards shows that the database can still be opened.
    EXPECT_FALSE(Transaction::create_database(db.database(), &error, QStringLiteral("SYSDBA"), qEnvironmentVariable("QZ_TEST_SERVER_PASSWORD")));
    EXPECT_FALSE(error.isEmpty());
    auto tr = db.connect();
    EXPECT_TRUE(tr);
}

TEST(Transaction, DdlIsNotHeldUpByThePreparedStatementsOfThisConnection)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    EXPECT_EQ(count(*tr), 0); // prepares and keeps a statement on the table
    // Firebird refuses to drop a table that a prepared statement still uses, so the statement kept
    // by count must be let go first. The refusal may come only at the COMMIT, which is why that is
    // checked too.
    ASSERT_EQ(tr->execute_immediate(QStringLiteral("DROP TABLE cuentas")), 0) << tr->sql_err_text().toStdString();
    EXPECT_EQ(tr->commit(), 0) << tr->sql_err_text().toStdString();
    create_table(*tr);
    // The text is the same as before the DROP, so a statement kept from then must not be used on
    // the new table.
    EXPECT_EQ(count(*tr), 0);
}

TEST(Transaction, ASelectRunWithoutVariablesIsAStatementLikeAnyOther)
{
    TestDatabase db;
    auto tr = db.connect();
    create_table(*tr);
    // The table is empty and the answer is still 0; select_into would give 100 for the same query.
    EXPECT_EQ(tr->execute(QStringLiteral("SELECT id FROM cuentas")), 0) << tr->sql_err_text().toStdString();
}

TEST(Transaction, ThreadsMakeAndEndTransactionsAtOnceAndAbandonAllEndsOnlyTheCallersOwn)
{
    TestDatabase db;
    auto mine = db.connect();
    ASSERT_TRUE(mine);
    create_table(*mine);
    ASSERT_EQ(mine->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES ('mia')")), 0);

    // A helper's own connection, with work of its own not yet committed, kept open until the
    // abandon is over.
    std::mutex m;
    std::condition_variable cv;
    // The mutex guards these flags while both threads run. seguia is read without it, but only
    // after the join.
    bool listo = false, abandonado = false, seguia = false;
    std::thread ayudante([&] {
        auto suya = db.connect();
        // The row is written before listo is set, so both connections have uncommitted work when
        // abandon_all runs.
        const bool escrita = suya && suya->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES ('suya')")) == 0;
        std::unique_lock<std::mutex> lock(m);
        listo = true;
        cv.notify_all();
        // The condition is tested under the lock, so neither a wake-up without cause nor a notice
        // sent before the wait can upset the order.
        cv.wait(lock, [&] { return abandonado; });
        seguia = escrita && suya->is_connected() && suya->commit() == 0;
    });
    // Report helpers make and end transactions on their threads while this one does too.
    std::vector<std::thread> hilos;
    // Eight threads and this one make 20000 objects each, 180000 in all. They never connect, so
    // the load falls on construction and destruction alone.
    for (int h = 0; h < 8; ++h)
        hilos.emplace_back([] {
            for (int i = 0; i < 20000; ++i)
                Transaction t;
        });
    for (int i = 0; i < 20000; ++i)
        Transaction t;
    for (std::thread& h : hilos)
        h.join();
    {
        std::unique_lock<std::mutex> lock(m);
        // Abandoning before the helper has connected and written would prove nothing about other
        // threads' connections.
        cv.wait(lock, [&] { return listo; });
    }
    Transaction::abandon_all();
    {
        std::lock_guard<std::mutex> lock(m);
        abandonado = true;
        cv.notify_all();
    }
    ayudante.join();
    EXPECT_FALSE(mine->is_connected());
    EXPECT_TRUE(seguia) << "another thread's connection is not closed under it";
    auto despues = db.connect();
    ASSERT_TRUE(despues);
    std::int64_t n = -1;
    // The helper committed after the abandon, so its row is there, while the row of this thread
    // was never committed and is not.
    ASSERT_EQ(despues->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas WHERE id = 'suya'"), {}, {n}), 0);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(despues->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas WHERE id = 'mia'"), {}, {n}), 0);
    EXPECT_EQ(n, 0) << "the abandoned work is rolled back";
}

// A connection the server dropped: its statements fail as lost and none of them, nor a COMMIT,
// reconnects under the caller, whose unit of work would then commit in part; the ROLLBACK that
// gives the lost work up begins anew on a new connection, where that work is not.
TEST(Transaction, ALostConnectionBeginsAnewOnlyAtTheRollbackThatGivesUpItsWork)
{
    TestDatabase db;
    auto a = db.connect();
    auto b = db.connect();
    ASSERT_TRUE(a && b);
    create_table(*a);
    // This row belongs to the unit that will be lost, so it must not turn up in the final count.
    ASSERT_EQ(b->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES ('antes')")), 0);
    std::int64_t id = 0;
    // The number identifies b's connection on the server. Deleting its row from mon$attachments
    // makes Firebird end that connection, and b finds out only at its next call.
    ASSERT_EQ(b->select_into(QStringLiteral("SELECT CURRENT_CONNECTION FROM rdb$database"), {}, {id}), 0);
    ASSERT_EQ(a->execute(QStringLiteral("DELETE FROM mon$attachments WHERE mon$attachment_id = ?"), {id}), 0);
    ASSERT_EQ(a->commit(), 0);

    // The state is checked after each step because the second statement and the COMMIT meet a
    // connection already known to be lost. They must fail in the same way, not reconnect.
    for (const char* paso : {"statement", "statement again", "commit"}) {
        SCOPED_TRACE(paso);
        const int rc = QByteArray(paso) == "commit" ? b->commit() : b->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES ('sola')"));
        EXPECT_EQ(rc, -1);
        EXPECT_TRUE(Transaction::is_lost_connection(b->sql_err_parts())) << b->sql_err_text().toStdString();
        EXPECT_FALSE(b->is_connected());
        EXPECT_TRUE(b->is_lost());
        EXPECT_TRUE(b->has_writes()) << "a reader must not make it anew under this unit";
    }
    EXPECT_EQ(b->rollback(), 0) << b->sql_err_text().toStdString();
    EXPECT_TRUE(b->is_connected());
    EXPECT_FALSE(b->is_lost());
    EXPECT_FALSE(b->has_writes());
    ASSERT_EQ(b->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES ('despues')")), 0) << b->sql_err_text().toStdString();
    ASSERT_EQ(b->commit(), 0);
    std::int64_t n = -1;
    // Any id other than the last one would be a leftover: 'antes' from before the loss or 'sola'
    // from a statement that ran on a new connection.
    ASSERT_EQ(a->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas WHERE id <> 'despues'"), {}, {n}), 0);
    EXPECT_EQ(n, 0) << "nothing of the lost unit was committed";
    EXPECT_EQ(count(*a), 1);
}

// A unit of work is known to have written from its first statement that is not a query until
// its COMMIT or ROLLBACK; queries, run as cursors or for one row, write nothing.
TEST(Transaction, AUnitThatWroteIsKnownUntilItEnds)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    create_table(*tr);
    ASSERT_EQ(tr->commit(), 0);
    std::int64_t n = 0;
    // The steps run in order on one connection, and each builds on the state left by the one
    // before. escribio is what has_writes must answer after the step: the query after the insert
    // still expects true, since reading does not clear the mark.
    const struct {
        const char* paso;
        std::function<int()> hacer;
        bool escribio;
    } pasos[] = {
        {"conectada", [] { return 0; }, false},
        {"consulta de una fila", [&] { return tr->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas"), {}, {n}); }, false},
        {"cursor", [&] { Statement c(*tr, QStringLiteral("SELECT id FROM cuentas")); return c.open(); }, false},
        {"insert", [&] { return tr->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES ('a')")); }, true},
        {"otra consulta", [&] { return tr->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas"), {}, {n}); }, true},
        {"commit", [&] { return tr->commit(); }, false},
        {"update", [&] { return tr->execute(QStringLiteral("UPDATE cuentas SET id = 'b'")); }, true},
        {"rollback", [&] { return tr->rollback(); }, false},
        {"sql dinámico", [&] { return tr->execute_immediate(QStringLiteral("DELETE FROM cuentas")); }, true},
        {"rollback otra vez", [&] { return tr->rollback(); }, false},
    };
    // The UPDATE gives every row the same key, which works only because the steps before it left a
    // single row.
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.paso);
        EXPECT_EQ(p.hacer(), 0) << tr->sql_err_text().toStdString();
        EXPECT_EQ(tr->has_writes(), p.escribio);
    }
}

TEST(Transaction, StatementsMadeOnALentConnectionByAnotherThreadAreRefusedWhileTheBorrowerMakesItsOwn)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    create_table(*tr);
    ASSERT_EQ(tr->commit(), 0);
    // The borrower counts on its own thread and so needs an atomic; preparadas is touched only by
    // the waiting side.
    std::atomic<int> hechas = 0;
    int preparadas = 0;
    // The borrower makes and ends statements while this thread, waiting, tries the same on
    // the lent connection: every try is refused, none disturbs the borrower's.
    const bool esperado = tr->run_apart(
        [&] {
            for (int i = 0; i < 300; ++i) {
                Statement st(*tr, QStringLiteral("SELECT COUNT(*) FROM cuentas WHERE id <> ?"));
                std::int64_t n = -1;
                // The table is empty, so a good run answers 0 rows counted. Starting n at -1 keeps
                // an unfilled variable from passing as that 0.
                if (st.execute({QString::number(i)}, {rt::Into(n)}) == 0 && n == 0)
                    ++hechas;
            }
        },
        [&] {
            for (int i = 0; i < 50; ++i) {
                Statement st(*tr, QStringLiteral("SELECT COUNT(*) FROM cuentas"));
                // A refused statement shows as not prepared, without an exception, so the total
                // must stay at 0 after 50 tries.
                preparadas += st.is_prepared() ? 1 : 0;
            }
            return true;
        });
    EXPECT_TRUE(esperado);
    EXPECT_EQ(hechas.load(), 300);
    EXPECT_EQ(preparadas, 0);
    EXPECT_EQ(count(*tr), 0) << "the connection is this thread's again";
}

TEST(Transaction, WhatTheLentWorkThrowsIsThrownToTheWaitingThread)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    // The exception is raised on the borrower's thread and reaches the caller of run_apart with
    // its type kept. The loan has to end on this path too, or the calls below would be refused.
    EXPECT_THROW(tr->run_apart([] { throw std::runtime_error("falla"); }, [] { return true; }), std::runtime_error);
    EXPECT_FALSE(tr->is_lent());
    create_table(*tr);
    EXPECT_EQ(count(*tr), 0);
}

TEST(Transaction, AThreadThatCannotStartRunsNothingAndLeavesTheConnectionUnlent)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    create_table(*tr);
    bool corrio = false;
    {
        // Threads fail to start only while this object lives. The inner block ends it before
        // run_apart is tried again.
        const HilosQueNoArrancan sin_hilos;
        EXPECT_THROW(tr->run_apart([&] { corrio = true; }, [] { return true; }), std::system_error);
    }
    EXPECT_FALSE(corrio);
    EXPECT_FALSE(tr->is_lent()) << "abandon_all would wait for it forever";
    EXPECT_EQ(count(*tr), 0) << "the connection answers this thread";
    EXPECT_TRUE(tr->run_apart([&] { corrio = true; }, [] { return true; })) << "and is lent again";
    EXPECT_TRUE(corrio);
}

// A call refused while the connection is lent says what holds it.
TEST(Transaction, TheRefusalOfALentConnectionSaysWhatItIsBusyWith)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    create_table(*tr);
    // The first text is what the caller gives run_apart, and the second is what a refused call
    // must say. The text follows "ocupada" directly, so it has to read on from that word; an empty
    // one becomes "con otra tarea".
    const struct {
        QString ocupada;
        QString dice;
    } casos[] = {
        {QStringLiteral("leyendo un reporte"), QStringLiteral("ocupada leyendo un reporte: espere")},
        {QStringLiteral("con un documento que espera su turno"),
         QStringLiteral("ocupada con un documento que espera su turno: espere")},
        {QString(), QStringLiteral("ocupada con otra tarea: espere")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dice.toStdString());
        std::atomic<bool> soltar = false;
        QString dicho;
        tr->run_apart(
            [&] {
                // The borrower holds the connection until soltar is set, so the query on the
                // waiting side is certain to find it lent.
                while (!soltar)
                    std::this_thread::yield();
            },
            [&] {
                // The query is tried until one refusal has been kept; any further call of this
                // function only repeats the release.
                if (dicho.isEmpty()) {
                    std::int64_t n = 0;
                    // A failed check must not leave the function here: soltar would stay false and
                    // the borrower would never finish.
                    EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM cuentas"), {}, {n}), -1);
                    dicho = tr->sql_err_text();
                }
                soltar = true;
                return true;
            },
            c.ocupada);
        EXPECT_TRUE(dicho.contains(c.dice)) << dicho.toStdString();
    }
}

// A snapshot's reads end with end_snapshot alone: a COMMIT meanwhile would end it early and
// leave later work to be committed by end_snapshot.
TEST(Transaction, ACommitOrRollbackWhileASnapshotReadsIsRefused)
{
    TestDatabase db;
    auto tr = db.connect();
    ASSERT_TRUE(tr);
    create_table(*tr);
    // This write is pending when the snapshot begins, so the test can tell whether the refused
    // COMMIT or ROLLBACK touched it.
    ASSERT_EQ(tr->execute(QStringLiteral("INSERT INTO cuentas (id) VALUES ('propia')")), 0);
    ASSERT_TRUE(tr->begin_snapshot());
    EXPECT_EQ(tr->commit(), -1);
    EXPECT_TRUE(tr->sql_err_text().contains(QStringLiteral("ocupada leyendo un reporte"))) << tr->sql_err_text().toStdString();
    EXPECT_EQ(tr->rollback(), -1);
    EXPECT_TRUE(tr->in_snapshot());
    // Ending the snapshot neither commits nor undoes the connection's own unit, which can be ended
    // again from here on.
    tr->end_snapshot();
    EXPECT_EQ(count(*tr), 1) << "the connection's own work is still there";
    // The count going from 1 to 0 shows that the row was still uncommitted: neither the refused
    // COMMIT nor end_snapshot had made it permanent.
    EXPECT_EQ(tr->rollback(), 0);
    EXPECT_EQ(count(*tr), 0);
}
