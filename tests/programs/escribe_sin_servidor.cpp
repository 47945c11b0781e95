// Started by the engine-per-file tests: opens a database file without a server, with the
// embedded engine of its own data folder (hence its own lock folder), as the program does,
// and writes rows, each committed, for the seconds it is given. Says "abierta" once it is
// connected and "escritas <n>" at the end; refused, it says "rechazo <text>" and ends with 4.
// Arguments: data folder, configuration folder, database file, seconds.
#include "ProgramaDePrueba.h"
#include "db/DataSources.h"
#include "db/Transaction.h"

#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    ProgramaDePrueba programa(argc, argv, 4);
    if (programa.fallo())
        return programa.fallo();
    if (!rt::DataSources::write({.name = QStringLiteral("archivo"), .database = QString::fromLocal8Bit(argv[3]), .user = QStringLiteral("SYSDBA"), .role = {}, .password = {}}))
        return 5;
    n_administrador_de_conexiones conexion;
    if (conexion.of_conectar(QStringLiteral("archivo"), QStringLiteral("SYSDBA"), {}, {}, {}) != 1) {
        std::printf("rechazo %s\n", conexion.of_get_mensaje().replace(u'\n', u' ').toUtf8().constData());
        return 4;
    }
    rt::Transaction& tr = *conexion.of_get_transaccion();
    std::puts("abierta");
    std::fflush(stdout);
    const int segundos = QString::fromLocal8Bit(argv[4]).toInt();
    QElapsedTimer reloj;
    reloj.start();
    int escritas = 0;
    while (reloj.elapsed() < segundos * 1000) {
        if (tr.execute(QStringLiteral("INSERT INTO marcas (id, texto) VALUES (GEN_ID(sq_marcas, 1), ?)"), {QStringLiteral("fila %1").arg(escritas)}) != 0
            || tr.commit() != 0) {
            std::printf("falla %s\n", tr.sql_err_text().toUtf8().constData());
            return 6;
        }
        ++escritas;
    }
    std::printf("escritas %d\n", escritas);
    return conexion.of_desconectar() == 1 ? 0 : 7;
}
