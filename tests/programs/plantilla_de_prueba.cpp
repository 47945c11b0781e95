// Started by the tests of the libraries below quarzext, which do not link it: makes a database
// with the program's migrations (and its demo books) for the tests to copy.
// Arguments: data folder, content ("esquema" or "demo"), database file.
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "schema/f_revisar_base_de_datos.h"
#include "support/herramienta_firebird.h"

#include <QApplication>

#include <cstdio>

namespace {

bool fill(rt::Transaction& tr, const QString& content, QString* error)
{
    if (content == u"esquema")
        return qz::aplicar_migraciones(tr, -1, error);
    if (content == u"demo")
        return qz::revisar_base_de_datos(tr, error);
    *error = QStringLiteral("Contenido desconocido: ") + content;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    if (argc != 4)
        return 2;
    rt::Application runtime;
    QString error;
    if (!rt::FirebirdEnvironment::prepare(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 3;
    }
    const QString path = QString::fromLocal8Bit(argv[3]);
    if (!rt::Transaction::create_database(path, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 4;
    }
    rt::Transaction tr;
    tr.database = path;
    if (tr.connect() != 0) {
        std::fprintf(stderr, "%s\n", tr.sql_err_text().toLocal8Bit().constData());
        return 4;
    }
    const bool ok = fill(tr, QString::fromLocal8Bit(argv[2]), &error);
    tr.disconnect();
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 5;
    }
    // The copies the tests make write without waiting for the disk: what they check is the
    // order and the waits of saves, never that a commit outlives a power cut, and a machine
    // busy writing elsewhere held each commit for seconds.
    QByteArray salida;
    if (correr_herramienta(QStringLiteral("gfix"),
                           {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path},
                           &salida, {}, 60000)
        != 0) {
        std::fprintf(stderr, "gfix: %s\n", salida.constData());
        return 6;
    }
    return 0;
}
