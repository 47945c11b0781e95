// Started by the station tests, to be stopped (SIGSTOP) while its save waits its turn: connects
// through the data source it is given and saves one balanced document into the period, as the
// document window does (waiting while it says it waits), saying "guardando" before the save and
// "guardado <number>" or "falla <text>" after its COMMIT.
// Arguments: data folder, configuration folder, dbparm, company, period, user.
#include "ProgramaDePrueba.h"
#include "accounting/EscritorDeDocumentos.h"
#include "accounting/ReintentoPorConflicto.h"
#include "db/Transaction.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    ProgramaDePrueba programa(argc, argv, 6);
    if (programa.fallo())
        return programa.fallo();
    const QString empresa = QString::fromLocal8Bit(argv[4]);
    if (const int fallo = programa.conectar(QString::fromLocal8Bit(argv[3]), empresa))
        return fallo;
    rt::Transaction& tr = *qz::gn_conexion->of_get_transaccion();
    qz::EscritorDeDocumentos::Documento d{.id_documento_contable = {}, .idf_empresa = empresa,
                                          .idf_periodo_mensual = QString::fromLocal8Bit(argv[5]), .idf_tipo_de_documento = {},
                                          .fecha = {}, .usuario = QString::fromLocal8Bit(argv[6])};
    QString debe;
    QString haber;
    if (tr.select_into(QStringLiteral("SELECT mes FROM periodos_mensuales WHERE id_periodo_mensual = ?"), {d.idf_periodo_mensual}, {d.fecha}) != 0
        || tr.select_into(QStringLiteral("SELECT FIRST 1 id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? ORDER BY nombre_corto"),
                          {empresa}, {d.idf_tipo_de_documento})
               != 0
        || tr.select_into(QStringLiteral("SELECT (SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = '1.1.01.01.001'), "
                                         "(SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = '4.1.01.01.001') "
                                         "FROM rdb$database"),
                          {empresa, empresa}, {debe, haber})
               != 0) {
        std::fprintf(stderr, "%s\n", tr.sql_err_text().toLocal8Bit().constData());
        return 5;
    }
    d.lineas = {{.idf_cuenta_contable = debe, .debe = 100}, {.idf_cuenta_contable = haber, .haber = 100}};
    tr.commit();
    std::puts("guardando");
    std::fflush(stdout);
    const qz::ReintentoPorConflicto::Aviso aviso([] { return true; });
    QString error = qz::EscritorDeDocumentos(tr).escribir(d);
    if (error.isEmpty() && tr.commit() != 0)
        error = qz::EscritorDeDocumentos::respuesta_de_la_base(tr);
    if (!error.isEmpty()) {
        tr.rollback();
        std::printf("falla %s\n", error.toUtf8().constData());
        return 6;
    }
    std::printf("guardado %d\n", d.secuencia_mes_fiscal);
    return 0;
}
