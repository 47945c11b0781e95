// Started by the engine-per-file tests: opens a database file without a server, with the
// embedded engine of its own data folder (hence its own lock folder), as the program does,
// and writes rows, each committed, for the seconds it is given (0: until its standard input
// closes). Says "abierta" once it is connected and "escritas <n>" at the end; refused, it
// says "rechazo <text>" and ends with 4. A file that is not there is made first as the
// program makes its own database on a first start.
// Arguments: data folder, configuration folder, database file, seconds.
#include "ProgramaDePrueba.h"
#include "db/DataSources.h"
#include "db/Transaction.h"
#include "startup/f_conexion_inicial.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// Its standard input closed (or written to): the test that started it says it is done.
bool se_le_pidio_terminar()
{
    struct pollfd entrada = {.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    return ::poll(&entrada, 1, 0) > 0 && (entrada.revents & (POLLIN | POLLHUP)) != 0;
}

int rechazo(const QString& texto)
{
    std::printf("rechazo %s\n", QString(texto).replace(u'\n', u' ').toUtf8().constData());
    return 4;
}

} // namespace

int main(int argc, char* argv[])
{
    ProgramaDePrueba programa(argc, argv, 4);
    if (programa.fallo())
        return programa.fallo();
    const QString base = QString::fromLocal8Bit(argv[3]);
    if (QString error; !QFileInfo::exists(base) && !qz_crear_base_local(base, &error))
        return rechazo(error);
    if (!rt::DataSources::write({.name = QStringLiteral("archivo"), .database = base, .user = QStringLiteral("SYSDBA"), .role = {}, .password = {}}))
        return 5;
    n_administrador_de_conexiones conexion;
    if (conexion.of_conectar(QStringLiteral("archivo"), QStringLiteral("SYSDBA"), {}, {}, {}) != 1)
        return rechazo(conexion.of_get_mensaje());
    rt::Transaction& tr = *conexion.of_get_transaccion();
    std::puts("abierta");
    std::fflush(stdout);
    const int segundos = QString::fromLocal8Bit(argv[4]).toInt();
    QElapsedTimer reloj;
    reloj.start();
    int escritas = 0;
    while (segundos > 0 ? reloj.elapsed() < segundos * 1000 : !se_le_pidio_terminar()) {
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
