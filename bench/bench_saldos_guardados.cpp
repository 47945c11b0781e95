// The trial balance over stored closings: a generated company (five years, a million lines)
// with every period closed but the last, its balances stored as the closing leaves them, and
// the trial balance of that last month and of the last year read through a plain cursor,
// against the raw fetch of every document line (lectura_cruda.h) in the same run. Also the
// time to store every period's balances from the lines, and to prove them equal to the lines
// (pr_saldos_guardados_errados) in each round beside the raw fetch.
// Goals: the month's trial balance at most 1 s and at most 0.2 times the raw fetch.
//
//   bench_saldos_guardados [--anos N] [--lineas N] [--rondas N] [--base archivo.fdb] [--ya-cerrada]
#include "OpcionesDeLibros.h"
#include "cpu_y_carga.h"
#include "app/globals.h"
#include "db/Statement.h"
#include "dw/DwRetriever.h"
#include "lectura_cruda.h"
#include "lectura_medida.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Consulta {
    QString sql;
    rt::Args args;
};

// The trial balance's statement with its arguments bound, for the periods given.
std::optional<Consulta> balance(const QString& desde, const QString& hasta)
{
    QString error;
    auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_balance_de_saldos"), &error);
    if (!d)
        return std::nullopt;
    const QHash<QString, rt::Value> valores = {{QStringLiteral("periodo_inicio"), desde},
                                               {QStringLiteral("periodo_final"), hasta},
                                               {QStringLiteral("nivel"), std::int32_t(9)}};
    const rt::Args args = wr_definido::argumentos(*d, valores, QStringLiteral("P"));
    auto def = n_generador_de_reporte::generar(*d, {}, {}, &error);
    Consulta c;
    if (!def || !rt::DwRetriever::bind_arguments(*def, args, &c.sql, &c.args, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return std::nullopt;
    }
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const OpcionesDeLibros opciones = OpcionesDeLibros::leer(app.arguments(), 5);
    QTemporaryDir dir;
    rt::Transaction tr;
    QString error;
    if (!abrir_o_generar_libros(tr, dir, opciones, QStringLiteral("saldos.fdb")))
        return 1;
    if (!qz::aplicar_migraciones(tr, -1, &error) || tr.commit() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QString empresa, ultimo, enero;
    std::int64_t lineas = 0, orden = 0;
    tr.select_into(QStringLiteral("SELECT FIRST 1 idf_empresa, COUNT(*) FROM detalles_de_documentos GROUP BY 1 ORDER BY 2 DESC"), {},
                   {empresa, lineas});
    tr.select_into(QStringLiteral("SELECT FIRST 1 id_periodo_mensual, orden FROM v_periodos_ordenados WHERE idf_empresa = ? "
                                  "ORDER BY orden DESC"),
                   {empresa}, {ultimo, orden});
    tr.select_into(QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                   {empresa, std::int32_t(orden / 100 * 100 + 1)}, {enero});
    qz::gs_empresa = empresa;

    // Every period closed but the last, with its balances stored (--ya-cerrada: as a run before
    // left them).
    QElapsedTimer t;
    t.start();
    if (!app.arguments().contains(QStringLiteral("--ya-cerrada"))
        && (tr.execute(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = IIF(id_periodo_mensual = ?, 'S', 'N') "
                                  "WHERE idf_empresa = ?"),
                   {ultimo, empresa})
            != 0
            || tr.execute(QStringLiteral("EXECUTE PROCEDURE pr_rehacer_saldos_guardados (?)"), {empresa}) != 0
            || tr.commit() != 0))
        return falla(tr, QStringLiteral("cierre")) ? 0 : 1;
    const double guardar = t.nsecsElapsed() / 1e9;
    std::printf("%lld lines; storing every closed period's balances from the lines %.2f s\n", static_cast<long long>(lineas), guardar);

    const auto mes = balance(ultimo, ultimo);
    const auto ano = balance(enero, ultimo);
    if (!mes || !ano)
        return 1;
    // Round after round, the raw fetch and the reads it weighs one after another, so that the
    // machine's load weighs on them alike.
    std::vector<double> cruda, t_mes, t_ano, prueba, cpu_prueba, cpu_cruda;
    int filas_mes = 0, filas_ano = 0;
    std::int64_t errados = -1;
    for (int r = 0; r < opciones.rondas; ++r) {
        const Medida c = Medida::de([&] { lectura_cruda(tr); });
        cruda.push_back(c.pared);
        cpu_cruda.push_back(c.cpu);
        tr.commit();
        t_mes.push_back(leer_medido(tr, mes->sql, mes->args, &filas_mes));
        t_ano.push_back(leer_medido(tr, ano->sql, ano->args, &filas_ano));
        bool bien = true;
        const Medida p = Medida::de([&] {
            bien = tr.select_into(QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados (?)"), {empresa}, {errados}) == 0;
        });
        if (!bien)
            return falla(tr, QStringLiteral("revisión")) ? 0 : 1;
        tr.commit();
        prueba.push_back(p.pared);
        cpu_prueba.push_back(p.cpu);
        std::printf("round %d: raw %.2f s, proof %.2f s (%.2f s CPU); load %s\n", r + 1, c.pared, p.pared, p.cpu,
                    qPrintable(carga_media()));
    }
    const double base = mediana(cruda), m = mediana(t_mes), a = mediana(t_ano), p = mediana(prueba);
    std::printf("raw fetch of every line %.3f s (%.3f s CPU); medians of %d alternated rounds\n", base, mediana(cpu_cruda),
                opciones.rondas);
    std::printf("trial balance, last month (%d rows): %.3f s, %.3f x raw (goals <= 1 s: %s, <= 0.2 x: %s)\n", filas_mes, m,
                m / base, m <= 1 ? "met" : "missed", m / base <= 0.2 ? "met" : "missed");
    std::printf("trial balance, last year (%d rows): %.3f s, %.3f x raw\n", filas_ano, a, a / base);
    std::printf("proving the stored balances equal to the lines: %.2f s, %.2f s CPU, %.2f x raw (%lld differ)\n", p,
                mediana(cpu_prueba), p / base, static_cast<long long>(errados));
    std::printf("%s; load at the end %s\n", qPrintable(nucleos()), qPrintable(carga_media()));
    tr.disconnect();
    return 0;
}
