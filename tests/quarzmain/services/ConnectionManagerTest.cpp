/*
 * Walks one connection manager through its states: never connected, connected, connected again,
 * failed, and disconnected, checking the return code (1 or -1) and the message at each. The steps
 * build on each other, so their order matters. The second test looks at the connection text alone
 * and sets up no database.
 */
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "services/n_administrador_de_conexiones.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

TEST(ConnectionManager, StatesAndMessages)
{
    TestDatabase db(TestDatabase::Content::Schema);
    n_administrador_de_conexiones m;
    EXPECT_EQ(m.of_get_transaccion(), nullptr);
    EXPECT_EQ(m.of_desconectar(), -1);
    EXPECT_EQ(m.of_get_mensaje(), QStringLiteral("No conectado"));

    // The last two arguments must leave no trace: the dbparm expected below holds the data source
    // alone.
    ASSERT_EQ(m.of_conectar(db.dsn(), QString(), QString(), QStringLiteral("ignorado"), QStringLiteral("ignorado")), 1);
    // Use this pointer only until the next connect, which replaces the transaction it points to.
    rt::Transaction* first = m.of_get_transaccion();
    EXPECT_EQ(first->dbparm, QStringLiteral("ConnectString='DSN=") + db.dsn() + u'\'');
    EXPECT_EQ(first->dbms, QStringLiteral("ODBC"));
    EXPECT_TRUE(first->is_connected());
    EXPECT_EQ(m.of_get_mensaje(), QString());

    // A second connect replaces the transaction; the live one is closed, not left behind.
    ASSERT_EQ(m.of_conectar_dbparm(db.dbparm()), 1);
    EXPECT_TRUE(m.of_get_transaccion()->user_id.isEmpty()) << "the DBParm form sets no user";

    // A failed connect leaves a new, unconnected transaction and the database's text.
    EXPECT_EQ(m.of_conectar(QStringLiteral("fuente_que_no_existe"), QStringLiteral("SYSDBA"), QString()), -1);
    EXPECT_FALSE(m.of_get_transaccion()->is_connected());
    EXPECT_TRUE(m.of_get_mensaje().contains(QStringLiteral("fuente_que_no_existe")));
    EXPECT_EQ(m.of_desconectar(), -1) << "nothing is open now";

    ASSERT_EQ(m.of_conectar_dbparm(db.dbparm()), 1);
    EXPECT_EQ(m.of_desconectar(), 1);
    EXPECT_EQ(m.of_get_mensaje(), QString());
    EXPECT_FALSE(m.is_conectado()) << "the flag tells whether a connection is open";
    EXPECT_EQ(m.of_desconectar(), -1);
    EXPECT_EQ(m.of_get_mensaje(), QStringLiteral("No conectado"));
}

TEST(ConnectionManager, DataSourceNameGoesBetweenTheQuotesAsItStands)
{
    n_administrador_de_conexiones m;
    // The connect is expected to fail, yet the transaction stays, so its dbparm can still be read.
    EXPECT_EQ(m.of_conectar(QStringLiteral("D'x"), QString(), QString()), -1);
    EXPECT_EQ(m.of_get_transaccion()->dbparm, QStringLiteral("ConnectString='DSN=D'x'"));
}
