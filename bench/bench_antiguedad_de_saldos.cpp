// The ageing of receivables over many charges: a generated year of books with --cargos
// customers' charges added (200,000 unless told), most of them applied by a receipt of their
// own (in full, in part or beyond the charge), the ageing report's statement at the year's end
// read through a plain cursor, against a plain SELECT of the open charges in the same run.
// Goal: the ageing at most 2 times the plain SELECT.
//
//   bench_antiguedad_de_saldos [--cargos N] [--lineas N] [--rondas N] [--base archivo.fdb]
#include "OpcionesDeLibros.h"
#include "cpu_y_carga.h"
#include "app/globals.h"
#include "db/Statement.h"
#include "dw/DwRetriever.h"
#include "lectura_medida.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "schema/qz_estadisticas_de_indices.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// The charges and their receipts, written by the database itself: a charge every few minutes
// of the year over 499 customers (a prime, so that each has charges of every kind), due 30
// days later; of every 20, 8 paid in full, 4 in part, 1 beyond the charge, the rest open.
const char k_cargos[] = R"(
EXECUTE BLOCK (empresa VARCHAR(40) = ?, ano INTEGER = ?, cargos INTEGER = ?, cargo_t VARCHAR(40) = ?, recibo_t VARCHAR(40) = ?)
AS
DECLARE i INTEGER = 0;
DECLARE f DATE;
DECLARE periodo VARCHAR(40);
DECLARE id VARCHAR(40);
DECLARE valor NUMERIC(18,2);
DECLARE pago NUMERIC(18,2);
BEGIN
  WHILE (i < cargos) DO
  BEGIN
    f = DATEADD(MOD(i, 360) DAY TO CAST(ano || '-01-01' AS DATE));
    SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = :empresa AND orden = :ano * 100 + EXTRACT(MONTH FROM :f)
      INTO periodo;
    id = 'BC' || i;
    valor = 100 + MOD(i * 7919, 49000) + 0.25;
    INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, secuencia_mes_fiscal,
        idf_tipo_de_documento, fecha, fecha_de_vencimiento, numero, nit, nombre, valor, descripcion)
      VALUES (:id, :empresa, :periodo, 1000000 + :i, :cargo_t, :f, DATEADD(30 DAY TO :f), :i, 'N' || MOD(:i, 499),
              'Cliente ' || MOD(:i, 499), :valor, 'Cargo de prueba');
    pago = DECODE(MOD(i, 20), 0, valor, 1, valor, 2, valor, 3, valor, 4, valor, 5, valor, 6, valor, 7, valor,
                  8, ROUND(valor / 3, 2), 9, ROUND(valor / 3, 2), 10, ROUND(valor / 2, 2), 11, ROUND(valor / 2, 2),
                  12, valor + 50, 0);
    IF (pago > 0) THEN
    BEGIN
      INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, secuencia_mes_fiscal,
          idf_tipo_de_documento, fecha, numero, nit, nombre, valor, descripcion)
        VALUES ('BR' || :i, :empresa, :periodo, 2000000 + :i, :recibo_t, :f, :i, 'N' || MOD(:i, 499), 'Cliente ' || MOD(:i, 499),
                :pago, 'Recibo de prueba');
      INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, idf_documento_contable,
          idf_documento_aplicado, valor, sobreaplicacion)
        VALUES ('BA' || :i, :empresa, 'BR' || :i, :id, :pago, IIF(:pago > :valor, 'S', 'N'));
    END
    i = i + 1;
  END
END)";

// The plain reading the ageing is measured against: the open charges, unsorted, told apart by
// the applied amount kept on each document (all the receipts here are of the year, so that is
// what was applied at its end), with no application read.
const char k_plana[] =
    "SELECT d.id_documento_contable, d.nit, d.fecha, d.fecha_de_vencimiento, d.valor, d.tasa_de_cambio "
    "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
    "WHERE d.idf_empresa = ? AND d.fecha <= ? AND d.estado_del_documento = 'A' AND t.lado_cxx = 'C' AND t.efecto_cxx = 'A' "
    "AND d.valor <> COALESCE(d.monto_aplicado_cxc, 0)";

// For reference, what the ageing costs without reading a single application: the same open
// charges summed into the report's buckets by party, one grouping as the report does.
const char k_sin_aplicaciones[] =
    "SELECT x.nit, SUM(IIF(x.dias <= 0, x.monto, 0)), SUM(IIF(x.dias BETWEEN 1 AND 30, x.monto, 0)), "
    "SUM(IIF(x.dias BETWEEN 31 AND 60, x.monto, 0)), SUM(IIF(x.dias BETWEEN 61 AND 90, x.monto, 0)), "
    "SUM(IIF(x.dias > 90, x.monto, 0)), SUM(x.monto) "
    "FROM (SELECT COALESCE(d.nit, 'C/F') AS nit, DATEDIFF(DAY FROM d.fecha_de_vencimiento TO CAST(? AS DATE)) AS dias, "
    "             CAST(ROUND((d.valor - COALESCE(d.monto_aplicado_cxc, 0)) * d.tasa_de_cambio, 2) AS NUMERIC(18,2)) AS monto "
    "      FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
    "      WHERE d.idf_empresa = ? AND d.fecha <= ? AND d.estado_del_documento = 'A' AND t.lado_cxx = 'C' AND t.efecto_cxx = 'A' "
    "        AND d.valor <> COALESCE(d.monto_aplicado_cxc, 0)) x "
    "GROUP BY x.nit";

// The open charges counted from the applications themselves: rows, balance, over-applied.
const char k_segun_aplicaciones[] =
    "SELECT COUNT(*) || ' ' || SUM(x.saldo) || ' ' || COUNT(NULLIF(x.sobre, 'N')) FROM ("
    "SELECT d.valor - COALESCE(ap.aplicado, 0) AS saldo, "
    "       IIF(d.valor - COALESCE(ap.aplicado, 0) < 0 OR COALESCE(ap.marcadas, 0) > 0, 'S', 'N') AS sobre "
    "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
    "LEFT JOIN (SELECT a.idf_documento_aplicado, SUM(a.valor_base) AS aplicado, COUNT(NULLIF(a.sobreaplicacion, 'N')) AS marcadas "
    "           FROM aplicaciones_de_documentos a JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
    "           WHERE a.fecha <= ? AND c.estado_del_documento = 'A' GROUP BY a.idf_documento_aplicado) ap "
    "  ON ap.idf_documento_aplicado = d.id_documento_contable "
    "WHERE d.idf_empresa = ? AND d.fecha <= ? AND d.estado_del_documento = 'A' AND t.lado_cxx = 'C' AND t.efecto_cxx = 'A' "
    "  AND d.valor - COALESCE(ap.aplicado, 0) <> 0) x";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList argumentos = app.arguments();
    OpcionesDeLibros opciones = OpcionesDeLibros::leer(argumentos, 5);
    opciones.anos = 1;
    if (!argumentos.contains(QStringLiteral("--lineas")))
        opciones.lineas = 20000;
    const qsizetype k = argumentos.indexOf(QStringLiteral("--cargos"));
    const int cargos = k > 0 && k + 1 < argumentos.size() ? argumentos[k + 1].toInt() : 200000;
    QTemporaryDir dir;
    rt::Transaction tr;
    QString error;
    const bool nueva = opciones.base.isEmpty() || !QFileInfo::exists(opciones.base);
    if (!abrir_o_generar_libros(tr, dir, opciones, QStringLiteral("antiguedad.fdb")))
        return 1;
    if (!qz::aplicar_migraciones(tr, -1, &error) || tr.commit() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QString empresa, cargo, recibo;
    std::int64_t ano = 0;
    tr.select_into(QStringLiteral("SELECT FIRST 1 idf_empresa, ano FROM periodos_anuales ORDER BY ano DESC"), {}, {empresa, ano});
    tr.select_into(QStringLiteral("SELECT MIN(IIF(efecto_cxx = 'A', id_tipo_de_documento, NULL)), "
                                  "MIN(IIF(efecto_cxx = 'B', id_tipo_de_documento, NULL)) FROM tipos_de_documento "
                                  "WHERE idf_empresa = ? AND lado_cxx = 'C'"),
                   {empresa}, {cargo, recibo});
    qz::gs_empresa = empresa;
    QElapsedTimer t;
    t.start();
    if (nueva
        && (tr.execute(QString::fromLatin1(k_cargos), {empresa, std::int32_t(ano), cargos, cargo, recibo}) != 0
            || !qz_estadisticas_de_indices(tr) || tr.commit() != 0))
        return falla(tr, QStringLiteral("cargos")) ? 0 : 1;
    std::printf("%d charges and their receipts written in %.1f s\n", cargos, t.nsecsElapsed() / 1e9);

    const QDate al(int(ano), 12, 31);
    auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_bas_cxx"), &error);
    const rt::Args args =
        d ? wr_definido::argumentos(*d, {{QStringLiteral("fecha_final"), al}}, QStringLiteral("C")) : rt::Args{};
    auto def = d ? n_generador_de_reporte::generar(*d, {}, {}, &error) : nullptr;
    QString sql;
    rt::Args posicionales;
    if (!def || !rt::DwRetriever::bind_arguments(*def, args, &sql, &posicionales, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> plana, antiguedad, agrupada, cpu_plana, cpu_antiguedad, cpu_agrupada;
    int filas_planas = 0, filas = 0, partes = 0;
    std::int64_t abiertos = 0;
    tr.select_into(QStringLiteral("SELECT COUNT(*) FROM pr_saldos_cxx(?, 'C', ?)"), {empresa, al}, {abiertos});
    // The open charges as their applications give them, at the year's end and in its middle
    // (where many applications come later), against what the report reads.
    for (const QDate& fecha : {al, QDate(int(ano), 6, 30)}) {
        QString segun_aplicaciones, leidos;
        tr.select_into(QString::fromLatin1(k_segun_aplicaciones), {fecha, empresa, fecha}, {segun_aplicaciones});
        tr.select_into(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(saldo) || ' ' || COUNT(NULLIF(sobreaplicado, 'N')) "
                                      "FROM pr_saldos_cxx(?, 'C', ?)"),
                       {empresa, fecha}, {leidos});
        std::printf("open charges at %s: %s by their applications, %s read (%s)\n", qPrintable(fecha.toString(Qt::ISODate)),
                    qPrintable(segun_aplicaciones), qPrintable(leidos), segun_aplicaciones == leidos ? "the same" : "NOT THE SAME");
    }
    // Untimed: the first reading after the writing collects the charges' old versions.
    leer_medido(tr, QString::fromLatin1(k_plana), {empresa, al}, &filas_planas);
    const QString carga_al_empezar = carga_media();
    // The statement's own wall time (as leer_medido takes it) and the process's CPU.
    const auto medir = [&](std::vector<double>& pared, std::vector<double>& cpu, const QString& texto, const rt::Args& valores,
                           int* leidas) {
        double s = 0;
        cpu.push_back(Medida::de([&] { s = leer_medido(tr, texto, valores, leidas); }).cpu);
        pared.push_back(s);
    };
    for (int r = 0; r < opciones.rondas; ++r) {
        // Each round starts one reading later, so that none always runs on what the one before
        // left warm.
        for (int i = 0; i < 3; ++i) {
            switch ((r + i) % 3) {
            case 0: medir(plana, cpu_plana, QString::fromLatin1(k_plana), {empresa, al}, &filas_planas); break;
            case 1: medir(antiguedad, cpu_antiguedad, sql, posicionales, &filas); break;
            default: medir(agrupada, cpu_agrupada, QString::fromLatin1(k_sin_aplicaciones), {al, empresa, al}, &partes);
            }
        }
    }
    const double base = mediana(plana), a = mediana(antiguedad), g = mediana(agrupada);
    const double cpu_base = mediana(cpu_plana), cpu_a = mediana(cpu_antiguedad);
    std::printf("%s; load %s at the start, %s at the end\n", qPrintable(nucleos()), qPrintable(carga_al_empezar),
                qPrintable(carga_media()));
    std::printf("plain SELECT of the open charges (%d rows; %lld open by their applications%s): %.3f s, %.3f s CPU; "
                "median of %d rotated rounds\n",
                filas_planas, static_cast<long long>(abiertos), filas_planas == abiertos ? "" : ", NOT THE SAME", base, cpu_base,
                opciones.rondas);
    std::printf("ageing at %s (%d customers): %.3f s, %.2f x plain; %.3f s CPU, %.2f x plain's (goal <= 2 x: %s)\n",
                qPrintable(al.toString(Qt::ISODate)), filas, a, a / base, cpu_a, cpu_a / cpu_base,
                a / base <= 2 && cpu_a / cpu_base <= 2 ? "met" : "missed");
    std::printf("for reference, the open charges into buckets by party without reading an application (%d parties): %.3f s, "
                "%.2f x plain; %.3f s CPU\n",
                partes, g, g / base, mediana(cpu_agrupada));
    tr.disconnect();
    return 0;
}
