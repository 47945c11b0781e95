#include "support/TestDatabase.h"

#include "db/DataSources.h"
#include "db/Transaction.h"
#include "platform/Paths.h"
#include "schema/f_revisar_base_de_datos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

int g_counter = 0;

QString server() { return qEnvironmentVariable("QZ_TEST_SERVER"); }
QString server_password() { return qEnvironmentVariable("QZ_TEST_SERVER_PASSWORD"); }

QString make_template(TestDatabase::Content content)
{
    const QString path = QDir(rt::Paths::data_dir())
                             .filePath(content == TestDatabase::Content::Demo ? QStringLiteral("template-demo.fdb")
                                                                              : QStringLiteral("template-schema.fdb"));
    QString error;
    if (!rt::Transaction::create_database(path, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    rt::Transaction tr;
    tr.database = path;
    if (tr.connect() != 0) {
        ADD_FAILURE() << tr.sql_err_text().toStdString();
        return {};
    }
    const bool ok = content == TestDatabase::Content::Demo ? qz::revisar_base_de_datos(tr, &error)
                                                           : qz::aplicar_migraciones(tr, -1, &error);
    tr.disconnect();
    if (!ok) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    return path;
}

const QString& template_for(TestDatabase::Content content)
{
    static QString schema;
    static QString demo;
    QString& t = content == TestDatabase::Content::Demo ? demo : schema;
    if (t.isEmpty())
        t = make_template(content);
    return t;
}

} // namespace

bool TestDatabase::on_server() { return !server().isEmpty(); }

TestDatabase::TestDatabase(Content content)
{
    ++g_counter;
    dsn_ = QStringLiteral("prueba%1").arg(g_counter);
    const QString folder = on_server() ? qEnvironmentVariable("QZ_TEST_SERVER_DIR") : rt::Paths::data_dir();
    const QString path = QDir(folder).filePath(dsn_ + QStringLiteral(".fdb"));
    const QString database = on_server() ? server() + u':' + path : path;
    const QString password = on_server() ? server_password() : QString();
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
