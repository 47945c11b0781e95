// Started by the signal tests: connects to the database it is given, writes a row it does not
// commit, says "listo", then "en la ventana" from inside the connection-profile chooser, and
// waits there until a signal ends it.
// Arguments: data folder, database file, profile file.
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "platform/TerminationSignals.h"
#include "quarzext.h"
#include "win/Window.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    if (argc != 4)
        return 2;
    rt::Application runtime;
    rt::TerminationSignals::install();
    if (!rt::FirebirdEnvironment::prepare(QString::fromLocal8Bit(argv[1])))
        return 3;
    quarzext_load();
    rt::Transaction tr;
    tr.database = QString::fromLocal8Bit(argv[2]);
    if (tr.connect() != 0
        || tr.execute(QStringLiteral("INSERT INTO grupos_de_empresas (id_grupo_de_empresas, nombre) VALUES (?, ?)"),
                      {QStringLiteral("PENDIENTE"), QStringLiteral("Sin confirmar")})
               != 0) {
        std::fprintf(stderr, "%s\n", tr.sql_err_text().toLocal8Bit().constData());
        return 4;
    }
    std::puts("listo");
    std::fflush(stdout);
    // The first timer to run is run by the chooser's own event loop.
    QTimer::singleShot(0, [] {
        std::puts("en la ventana");
        std::fflush(stdout);
    });
    rt::Window::open_response(QStringLiteral("w_seleccion_de_perfil"), QString::fromLocal8Bit(argv[3]));
    return 0;
}
