// Started by the tests of the libraries below quarzext, which do not link it: makes a database
// with the program's migrations (and its demo books) for the tests to copy.
// Arguments: data folder, content ("esquema", "demo" or "dos_empresas"), database file.
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/f_revisar_base_de_datos.h"

#include <QApplication>

#include <cstdio>

namespace {

bool fill(rt::Transaction& tr, const QString& content, QString* error)
{
    if (content == u"esquema")
        return qz::aplicar_migraciones(tr, -1, error);
    if (!qz::revisar_base_de_datos(tr, error))
        return false;
    if (content == u"demo")
        return true;
    if (content != u"dos_empresas") {
        *error = QStringLiteral("Contenido desconocido: ") + content;
        return false;
    }
    qz::GeneradorDeLibros::Opciones otra;
    otra.nombre = QStringLiteral("Agrícola Otra, S.A.");
    otra.nombre_corto = QStringLiteral("Otra");
    otra.nit = QStringLiteral("7654321-0");
    otra.lineas = 4;
    if (!qz::GeneradorDeLibros::generar(tr, otra, error))
        return false;
    if (tr.commit() != 0) {
        *error = tr.sql_err_text();
        return false;
    }
    return true;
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
    return 0;
}
