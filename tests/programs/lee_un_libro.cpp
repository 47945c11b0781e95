// Started by the signal tests: connects to the database it is given (generated books), writes
// a row it does not commit, then reads the whole ledger on a report's attachment of its own as
// a report window does, but takes its rows slowly, so that the reader soon waits for room; it
// says "leyendo" from inside that wait, which goes on until a signal ends the program, and
// "con filas" once rows came in.
// Arguments: data folder, database file, helper threads.
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "platform/TerminationSignals.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "threads/ReadThreads.h"

#include <QApplication>
#include <QThread>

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
    rt::ReadThreads::set_helpers(QString::fromLocal8Bit(argv[3]).toInt());
    rt::Transaction tr;
    tr.database = QString::fromLocal8Bit(argv[2]);
    if (tr.connect() != 0
        || tr.execute(QStringLiteral("INSERT INTO grupos_de_empresas (id_grupo_de_empresas, nombre) VALUES (?, ?)"),
                      {QStringLiteral("PENDIENTE"), QStringLiteral("Sin confirmar")})
               != 0) {
        std::fprintf(stderr, "%s\n", tr.sql_err_text().toLocal8Bit().constData());
        return 4;
    }
    rt::Value empresa, desde, hasta;
    tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa});
    tr.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? "
                                  "ORDER BY orden"),
                   {empresa}, {desde});
    tr.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? "
                                  "ORDER BY orden DESC"),
                   {empresa}, {hasta});
    rt::Transaction del_reporte;
    del_reporte.read_only = true;
    if (del_reporte.connect_like(tr) != 0)
        return 5;
    QString error;
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_libro_mayor_con_acumulado"), &error);
    const auto def = d ? n_generador_de_reporte::generar(*d, {}, {}, &error) : nullptr;
    if (!def) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 6;
    }
    rt::Args args;
    for (const auto& a : def->arguments) {
        const QString n = a.name.toLower();
        args << (n == u"empresa" ? empresa : n == u"periodo_inicio" ? desde : n == u"periodo_final" ? hasta : rt::Value());
    }
    rt::DataStore ds;
    ds.create(def);
    ds.set_trans_object(&del_reporte);
    bool dicho = false;
    bool con_filas = false;
    // A window busy with other things between its turns: the rows wait, and the reader with them.
    // It says when it reads, and once rows came in (the feed fills while it is busy).
    const rt::DwRetriever::Waiting esperando([&] {
        if (!dicho) {
            std::puts("leyendo");
            std::fflush(stdout);
            dicho = true;
        } else if (!con_filas && ds.row_count() > 0) {
            std::puts("con filas");
            std::fflush(stdout);
            con_filas = true;
        }
        QThread::msleep(200);
        QCoreApplication::processEvents();
        return true;
    });
    ds.retrieve(args);
    std::puts("terminado sin señal");
    return 0;
}
