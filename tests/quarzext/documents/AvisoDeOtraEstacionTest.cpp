#include "LibrosDeDocumentos.h"

#include "accounting/AvisoDeOtraEstacion.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

#include <QProcess>

using AvisoDeOtraEstacion = LibrosDeDocumentos;

// A second process on the same embedded file (isql-fb with the program's engine folders, as a
// second copy of the program would have): the notice with the steps to a server; alone, none.
TEST_F(AvisoDeOtraEstacion, ASecondProcessOnTheEmbeddedFileIsToldToUseAServer)
{
    if (TestDatabase::on_server())
        GTEST_SKIP() << "Solo con el motor embebido";
    EXPECT_EQ(qz::AvisoDeOtraEstacion::revisar(tr()), QString()) << "one station alone";
    ASSERT_EQ(tr().commit(), 0);
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), conexion.database().path()});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("SELECT 1 FROM RDB$DATABASE;\n");
    ASSERT_TRUE(isql.waitForReadyRead(20000)) << "isql-fb is attached";
    EXPECT_EQ(qz::AvisoDeOtraEstacion::revisar(tr()), qz::AvisoDeOtraEstacion::mensaje());
    isql.write("quit;\n");
    isql.closeWriteChannel();
    EXPECT_TRUE(isql.waitForFinished(20000));
    ASSERT_EQ(tr().commit(), 0);
    EXPECT_EQ(qz::AvisoDeOtraEstacion::revisar(tr()), QString()) << "alone again";
}
