/*
 * Checks what changes when the database is reached through a server instead of directly: the
 * connection name, two users at once, a refused password and a port where nothing answers. The
 * fixture skips each test unless TestDatabase reports a server. Failed connects are judged by the
 * codes and text left on the Transaction, read right after the call.
 */
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using rt::Transaction;

// Run by tests/server/run-server-tests, which starts a private server; the Transaction tests
// run against the same server in that run.
class Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::on_server())
            GTEST_SKIP() << "Sin servidor: tests/server/run-server-tests los corre con uno";
    }
};

TEST_F(Server, TheSameCodeReachesADatabaseThroughTheServer)
{
    TestDatabase db;
    // The server's name and a colon come first, which shows that this run does not open the file
    // directly.
    EXPECT_TRUE(db.database().startsWith(qEnvironmentVariable("QZ_TEST_SERVER") + u':'));
    auto a = db.connect();
    auto b = db.connect();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->execute_immediate(QStringLiteral("CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, monto NUMERIC(18,2))")), 0);
    ASSERT_EQ(a->commit(), 0);
    ASSERT_EQ(a->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, *rt::Decimal::parse(u"9999999999999999.99")}), 0);
    std::int64_t n = -1;
    ASSERT_EQ(b->select_into(QStringLiteral("SELECT COUNT(*) FROM t"), {}, {n}), 0);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(a->commit(), 0);
    // b has not ended its transaction since it counted 0, so seeing 1 now shows read committed
    // isolation.
    ASSERT_EQ(b->select_into(QStringLiteral("SELECT COUNT(*) FROM t"), {}, {n}), 0);
    EXPECT_EQ(n, 1) << "another user sees the committed row";
    rt::Decimal monto;
    ASSERT_EQ(b->select_into(QStringLiteral("SELECT monto FROM t WHERE id = ?"), {1}, {monto}), 0);
    EXPECT_EQ(monto.to_string(), QStringLiteral("9999999999999999.99"));
    EXPECT_EQ(b->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {1, 0}), -1);
    EXPECT_EQ(b->sql_db_code(), -803);
}

TEST_F(Server, AWrongPasswordIsRefusedWithTheDatabasesText)
{
    TestDatabase db;
    ASSERT_TRUE(rt::DataSources::write({QStringLiteral("mala_clave"), db.database(), QStringLiteral("SYSDBA"), {},
                                        QStringLiteral("no-es-la-clave")}));
    Transaction tr;
    tr.dbparm = QStringLiteral("ConnectString='DSN=mala_clave'");
    EXPECT_EQ(tr.connect(), -1);
    EXPECT_EQ(tr.sql_code(), -1);
    // A wrong password and a stopped server both answer -902; only the text tells them apart.
    EXPECT_EQ(tr.sql_db_code(), -902);
    EXPECT_TRUE(tr.sql_err_text().contains(QStringLiteral("password"), Qt::CaseInsensitive)) << tr.sql_err_text().toStdString();
    EXPECT_FALSE(tr.is_connected());
}

TEST_F(Server, AStoppedServerIsReportedNotWaitedFor)
{
    // A loopback port that nothing listens on: taken, then freed.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The system chose the port, and it has to be read before close, after which serverPort
    // answers 0.
    const quint16 port = probe.serverPort();
    probe.close();
    TestDatabase db;
    Transaction tr;
    tr.database = QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(db.path());
    tr.user_id = QStringLiteral("SYSDBA");
    tr.db_pass = qEnvironmentVariable("QZ_TEST_SERVER_PASSWORD");
    EXPECT_EQ(tr.connect(), -1);
    EXPECT_EQ(tr.sql_db_code(), -902);
    EXPECT_FALSE(tr.sql_err_text().isEmpty());
}
