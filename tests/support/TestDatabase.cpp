/*
 * Gives each test a Firebird database file and a data source that names it, either by creating an
 * empty database or by copying a template. A template is made by an outside program the first time
 * it is needed and its path is kept for the rest of the process, so set_template_program() has to
 * run before the first non-empty database is asked for. The constructor reports a failure to gtest
 * and returns early with path_ still empty, which is what is_valid() tests. connect() then relies
 * on the data source that the constructor wrote.
 */
#include "support/TestDatabase.h"

#include "db/DataSources.h"
#include "db/Transaction.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Goes up with each database and is never lowered, so the names prueba1, prueba2 and so on do not
// repeat within one process.
int g_counter = 0;

QString server() { return qEnvironmentVariable("QZ_TEST_SERVER"); }
QString server_password() { return qEnvironmentVariable("QZ_TEST_SERVER_PASSWORD"); }

QString g_template_program;

// The templates are made by a program of the library that holds the migrations, so that the
// tests of the libraries below it see the program's own schema without linking it.
QString make_template(TestDatabase::Content content)
{
    if (g_template_program.isEmpty()) {
        ADD_FAILURE() << "Este programa de pruebas solo hace bases de datos vacías";
        return {};
    }
    const char* kind = content == TestDatabase::Content::Schema ? "esquema" : "demo";
    const QString path = QDir(rt::Paths::data_dir()).filePath(QStringLiteral("template-%1.fdb").arg(QLatin1String(kind)));
    QFile::remove(path);
    QProcess maker;
    maker.setProcessChannelMode(QProcess::MergedChannels);
    maker.start(g_template_program, {rt::Paths::data_dir(), QString::fromLatin1(kind), path});
    // The wait gives up after 600000 ms, ten minutes. A program that cannot start, crashes or
    // returns non-zero takes the same path, and the merged channels bring its error output into
    // the failure text.
    if (!maker.waitForFinished(600000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
        ADD_FAILURE() << "No se pudo hacer la base de datos de plantilla (" << kind << "): "
                      << maker.errorString().toStdString() << " " << maker.readAll().toStdString();
        return {};
    }
    return path;
}

const QString& template_for(TestDatabase::Content content)
{
    // Schema is 1 and Demo is 2, so subtracting one gives slots 0 and 1; Empty would give -1 and
    // must not be passed. A failed build leaves its slot empty, so the next call tries again.
    static QString templates[2];
    QString& t = templates[int(content) - 1];
    if (t.isEmpty())
        t = make_template(content);
    return t;
}

} // namespace

void TestDatabase::set_template_program(const QString& path) { g_template_program = path; }

bool TestDatabase::on_server() { return !server().isEmpty(); }

TestDatabase::TestDatabase(Content content)
{
    ++g_counter;
    dsn_ = QStringLiteral("prueba%1").arg(g_counter);
    const QString folder = on_server() ? qEnvironmentVariable("QZ_TEST_SERVER_DIR") : rt::Paths::data_dir();
    const QString path = QDir(folder).filePath(dsn_ + QStringLiteral(".fdb"));
    const QString database = on_server() ? server() + u':' + path : path;
    const QString password = on_server() ? server_password() : QString();
    // A file left under the same name by an earlier run has to go first, because QFile::copy()
    // refuses to overwrite.
    QFile::remove(path);
    if (content == Content::Empty) {
        QString error;
        if (!rt::Transaction::create_database(database, &error, QStringLiteral("SYSDBA"), password)) {
            ADD_FAILURE() << error.toStdString();
            return;
        }
    } else {
        const QString& from = template_for(content);
        if (from.isEmpty() || !QFile::copy(from, path)) {
            ADD_FAILURE() << "No se pudo copiar la base de datos de plantilla";
            return;
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!rt::DataSources::write({dsn_, database, QStringLiteral("SYSDBA"), {}, password})) {
        ADD_FAILURE() << "No se pudo escribir la fuente de datos";
        return;
    }
    path_ = path;
    database_ = database;
}

TestDatabase::~TestDatabase()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

QString TestDatabase::dbparm() const { return QStringLiteral("ConnectString='DSN=") + dsn_ + u'\''; }

std::unique_ptr<rt::Transaction> TestDatabase::connect() const
{
    auto tr = std::make_unique<rt::Transaction>();
    tr->dbms = QStringLiteral("ODBC");
    tr->dbparm = dbparm();
    if (tr->connect() != 0) {
        ADD_FAILURE() << "connect: " << tr->sql_err_text().toStdString();
        return nullptr;
    }
    return tr;
}
