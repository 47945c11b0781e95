/*
 * Checks the Firebird root that the program prepares for itself: its configuration, its charset
 * module, the permissions of its lock directory, and the sharing of one database file with the
 * command-line tools. The root must already be prepared when the tests start, for they only read
 * its state or prepare it again. A test that needs a database makes its own file in the test data
 * directory and connects a Transaction to it. The gbak tests keep that connection open while the
 * tool runs, and the environment given to the tool decides whether it can share the file.
 */
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "support/TestEnvironment.h"
#include "support/herramienta_firebird.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Removes a file left by an earlier run before creating the database. A failure to create is
// recorded but does not stop the test, and the path is returned anyway, so callers assert on
// connect.
QString new_database(const QString& name)
{
    const QString path = QDir(TestEnvironment::data_dir()).filePath(name);
    QFile::remove(path);
    QString error;
    EXPECT_TRUE(rt::Transaction::create_database(path, &error)) << error.toStdString();
    return path;
}

// Returns the tool's exit code and replaces whatever output held, so one string can serve several
// runs. The pointer is written without a check and must not be null.
int run_tool(const QString& program, const QStringList& args, const QProcessEnvironment& env, QString* output)
{
    QByteArray salida;
    const int rc = correr_herramienta(program, args, &salida, env, 60000);
    *output = QString::fromUtf8(salida);
    return rc;
}

} // namespace

TEST(FirebirdEnvironment, PrivateRootRunsSuperClassicWithARealCharsetModule)
{
    // Fatal, because the checks below read files under this root.
    ASSERT_TRUE(rt::FirebirdEnvironment::is_prepared());
    const QString root = rt::FirebirdEnvironment::root();
    // Firebird's client library and tools read both variables from the environment, so the process
    // itself has to carry them.
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), root);
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), rt::FirebirdEnvironment::lock_dir());

    QFile conf(root + QStringLiteral("/firebird.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(conf.readAll());
    // SuperClassic lets several processes open one database file, coordinating through the lock
    // directory; the gbak test below depends on it. Engine12 is the embedded engine, which opens
    // files without a server.
    EXPECT_TRUE(text.contains(QStringLiteral("ServerMode = SuperClassic")));
    EXPECT_TRUE(text.contains(QStringLiteral("Providers = Remote, Engine12")));

    const QFileInfo intl(root + QStringLiteral("/intl/libfbintl.so"));
    // isFile() is also true for a link to a file, hence the separate check for a link.
    EXPECT_TRUE(intl.isFile());
    EXPECT_FALSE(intl.isSymLink()) << "a linked charset module loads but leaves WIN1252 uninstalled";
    // Masks the read and write bits of group and others; an empty result means that only the owner
    // has them. Execute bits are not looked at.
    EXPECT_EQ(QFile::permissions(rt::FirebirdEnvironment::lock_dir()) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    // Preparing again (a second start) keeps a working layout.
    QString error;
    // prepare() takes the directory that holds the root, not the root: for /x/fb, absolutePath()
    // gives /x.
    EXPECT_TRUE(rt::FirebirdEnvironment::prepare(QFileInfo(root).absolutePath(), &error)) << error.toStdString();
}

TEST(FirebirdEnvironment, CharsetsNeedingTheModuleWork)
{
    const QString path = new_database(QStringLiteral("charset.fdb"));
    rt::Transaction tr;
    tr.database = path;
    ASSERT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();
    EXPECT_EQ(tr.execute_immediate(QStringLiteral("create table t (a varchar(10) character set win1252)")), 0)
        << tr.sql_err_text().toStdString();
    // The table has to be committed before the insert, since Firebird does not let a transaction
    // use a table it has just created.
    EXPECT_EQ(tr.commit(), 0);
    // The accented letters make the engine convert to WIN1252, which plain ASCII would hardly
    // test. The text has 9 characters and fits varchar(10).
    EXPECT_EQ(tr.execute_immediate(QStringLiteral("insert into t values ('año ñandú')")), 0)
        << tr.sql_err_text().toStdString();
    EXPECT_EQ(tr.disconnect(), 0);
}

TEST(FirebirdEnvironment, GbakBacksUpTheFileWhileTheProgramHoldsIt)
{
    const QString path = new_database(QStringLiteral("compartida.fdb"));
    rt::Transaction tr;
    tr.database = path;
    ASSERT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();
    ASSERT_EQ(tr.execute_immediate(QStringLiteral("create table cuentas (id integer, saldo numeric(18,2))")), 0);
    ASSERT_EQ(tr.commit(), 0);
    // The largest value of numeric(18,2): 18 digits, more than a double holds exactly, so any
    // detour through floating point would show in the text read back.
    ASSERT_EQ(tr.execute_immediate(QStringLiteral("insert into cuentas values (1, 9999999999999999.99)")), 0);
    // gbak reads in a transaction of its own and sees committed rows only.
    ASSERT_EQ(tr.commit(), 0);

    const QString backup = QDir(TestEnvironment::data_dir()).filePath(QStringLiteral("compartida.fbk"));
    QString out;
    const int rc = run_tool(QStringLiteral("gbak"),
                            {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path, backup},
                            rt::FirebirdEnvironment::tool_environment(), &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_GT(QFileInfo(backup).size(), 0);
    EXPECT_TRUE(tr.is_connected());

    // Restored beside it, the copy holds the row.
    const QString restored = QDir(TestEnvironment::data_dir()).filePath(QStringLiteral("restaurada.fdb"));
    EXPECT_EQ(run_tool(QStringLiteral("gbak"),
                       {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, restored},
                       rt::FirebirdEnvironment::tool_environment(), &out),
              0)
        << out.toStdString();
    // isql takes its statement from standard input, so it is driven directly instead of through
    // run_tool.
    QProcess isql;
    isql.setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), restored});
    isql.write("select saldo from cuentas;\n");
    // End of input is what makes isql quit; without it the wait below would run to its limit.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(isql.readAll()).contains(QStringLiteral("9999999999999999.99")));
    EXPECT_EQ(tr.disconnect(), 0);
}

TEST(FirebirdEnvironment, ToolWithoutTheProgramsRootIsRefusedSafely)
{
    const QString path = new_database(QStringLiteral("ajena.fdb"));
    rt::Transaction tr;
    tr.database = path;
    ASSERT_EQ(tr.connect(), 0) << tr.sql_err_text().toStdString();

    // Starts from this process's environment, which names the private root, and takes out just the
    // two variables that lead a tool there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    QString out;
    const QString backup = QDir(TestEnvironment::data_dir()).filePath(QStringLiteral("ajena.fbk"));
    EXPECT_NE(run_tool(QStringLiteral("gbak"), {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path, backup},
                       env, &out),
              0);
    // The program's own connection is untouched.
    EXPECT_EQ(tr.execute_immediate(QStringLiteral("create table sigue (a integer)")), 0) << tr.sql_err_text().toStdString();
    EXPECT_EQ(tr.disconnect(), 0);
}
