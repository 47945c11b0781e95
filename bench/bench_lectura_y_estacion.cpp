// What the ledger of a big year costs the other stations on a Firebird server: station B, a
// process of its own, opens one document after another (a random document's header by its key,
// then its lines), each read timed, in three phases of N seconds: alone; while station A, this
// process, retrieves wr_libro_mayor_con_acumulado over the year in a loop, as a report window
// does (a DataWindow in print preview with the report's definition, on a read-only attachment
// of its own); and while A reads the same rows as the plain program does instead (one
// attachment, the catalogues once, each period's documents joined with their lines, a sort of
// integer rows: bench/lectura_justa.h). The three phases run one after another in each round
// (--rondas, 3 unless told), so that the machine's load weighs on them alike. Prints the
// medians over the rounds of B's p50/p90/p99 in each phase, of each round's p90 in the two
// reading phases over its p90 alone, of the server's CPU seconds (/proc/<pid>/stat, the pid
// from QZ_TEST_SERVER_PID) and of the most attachments seen besides the watcher's own
// (mon$attachments, sampled every 200 ms), whose growth in the second phase is the ledger's
// (A's and its readers' helpers'). Also the cores this run may use and the load average.
//
//   tests/server/run-server-tests build/bench/bench_lectura_y_estacion [--lineas N] [--segundos N]
//       [--base archivo.fdb] [--ayudantes N] [--rondas N]
//
// Default 1,000,000 lines and 10 s per phase. Run directly, it runs itself through that script.
// --base: a database to reuse. One inside the server's folder (QZ_TEST_SERVER_DIR) is used
// there; one elsewhere (e.g. the one bench_vista_de_libros made) is copied in, since the server
// opens files only there. Either is generated first when it does not exist.
// --ayudantes: the report readers' helper threads (-1 their default).

#include "OpcionesDeLibros.h"
#include "ayudantes_de_reportes.h"
#include "core/Application.h"
#include "cpu_y_carga.h"
#include "db/FirebirdEnvironment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "lectura_justa.h"
#include "lectura_medida.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "valores_de_libros.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

qint64 ahora() { return QDateTime::currentMSecsSinceEpoch(); }

void esperar_hasta(qint64 momento)
{
    while (ahora() < momento)
        QThread::msleep(std::min<qint64>(50, std::max<qint64>(1, momento - ahora())));
}

// Where the server is and who we are there: SYSDBA with the script's password.
void en_el_servidor(rt::Transaction& tr, const QString& base)
{
    tr.database = qEnvironmentVariable("QZ_TEST_SERVER") + u':' + base;
    tr.user_id = QStringLiteral("SYSDBA");
    tr.db_pass = qEnvironmentVariable("QZ_TEST_SERVER_PASSWORD");
}

double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// ---------------------------------------------------------------------------------------------
// Station B: args --estacion datos base inicio fin semilla. Prints "LAT ms ms ...".

// A person opens a document now and then: a short pause between reads keeps B from being load
// of its own.
constexpr int k_pausa_ms = 5;

int estacion(const QStringList& a)
{
    QString error;
    if (a.size() < 7 || !rt::FirebirdEnvironment::prepare(a[2], &error)) {
        std::fprintf(stderr, "estación: %s\n", qPrintable(error));
        return 2;
    }
    rt::Transaction tr;
    en_el_servidor(tr, a[3]);
    if (tr.connect() != 0) {
        std::fprintf(stderr, "estación: %s\n", qPrintable(tr.sql_err_text()));
        return 3;
    }
    std::vector<QString> documentos;
    {
        rt::Statement st(tr, QStringLiteral("SELECT id_documento_contable FROM documentos_contables"));
        int rc = st.open();
        while (rc == 0 && (rc = st.fetch_raw()) == 0)
            documentos.push_back(QString::fromUtf8(st.raw_text(0)));
        if (rc != 100 || documentos.empty())
            return 4;
    }
    tr.commit();
    std::mt19937 azar(a[6].toUInt());
    rt::Statement cabecera(tr, QStringLiteral("SELECT d.* FROM documentos_contables d WHERE d.id_documento_contable = ?"));
    rt::Statement lineas(tr, QStringLiteral("SELECT dd.* FROM detalles_de_documentos dd WHERE dd.idf_documento_contable = ? "
                                            "ORDER BY dd.linea"));
    esperar_hasta(a[4].toLongLong());
    const qint64 fin = a[5].toLongLong();
    QStringList latencias;
    QList<rt::Value> fila;
    QElapsedTimer reloj;
    while (ahora() < fin) {
        const QString& id = documentos[azar() % documentos.size()];
        reloj.start();
        int rc = cabecera.open({id});
        while (rc == 0)
            rc = cabecera.fetch(fila);
        if (rc == 100) {
            rc = lineas.open({id});
            while (rc == 0)
                rc = lineas.fetch(fila);
        }
        const double ms = reloj.nsecsElapsed() / 1e6;
        if (rc != 100) {
            std::fprintf(stderr, "estación: %s\n", qPrintable(tr.sql_err_text()));
            return 5;
        }
        tr.commit();
        latencias << QString::number(ms, 'f', 3);
        QThread::msleep(k_pausa_ms);
    }
    tr.disconnect();
    std::printf("LAT %s\n", qPrintable(latencias.join(u' ')));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The coordinator and station A.

struct Fase {
    std::vector<double> latencias; // B's, in ms
    double cpu_del_servidor = -1;
    std::int64_t adjuntos = -1; // the most attachments seen besides the watcher's
    int lecturas = 0; // station A's whole reads
    std::vector<double> segundos_por_lectura;
};

// From `inicio` to `fin` on an attachment of its own: the server's CPU seconds and, every
// 200 ms, the attachments. Each sample commits, since the monitoring tables hold still within a
// transaction.
void vigilar(const QString& base, qint64 inicio, qint64 fin, Fase* f)
{
    rt::Transaction tr;
    en_el_servidor(tr, base);
    if (tr.connect() != 0) {
        std::fprintf(stderr, "vigía: %s\n", qPrintable(tr.sql_err_text()));
        return;
    }
    const qint64 servidor = qEnvironmentVariable("QZ_TEST_SERVER_PID").toLongLong();
    esperar_hasta(inicio);
    const double cpu = segundos_de_cpu_de(servidor);
    while (ahora() < fin) {
        std::int64_t n = 0;
        if (tr.select_into(QStringLiteral("SELECT COUNT(*) FROM mon$attachments "
                                          "WHERE mon$attachment_id <> CURRENT_CONNECTION AND mon$system_flag = 0"),
                           {}, {n}) == 0)
            f->adjuntos = std::max(f->adjuntos, n);
        tr.commit();
        esperar_hasta(std::min(fin, ahora() + 200));
    }
    const double cpu_fin = segundos_de_cpu_de(servidor);
    if (cpu >= 0 && cpu_fin >= 0)
        f->cpu_del_servidor = cpu_fin - cpu;
    tr.disconnect();
}

// One phase: B from a moment on for `segundos`, watched; with `leer`, A reads the year over and
// over meanwhile (false when a read fails).
Fase fase(const QString& yo, const QString& datos, const QString& base, int segundos, unsigned semilla,
          const std::function<bool()>& leer = {})
{
    Fase f;
    const qint64 inicio = ahora() + 3000; // B has read the documents' keys by then
    const qint64 fin = inicio + qint64(segundos) * 1000;
    QProcess b;
    b.setProcessChannelMode(QProcess::SeparateChannels);
    b.start(yo, {QStringLiteral("--estacion"), datos, base, QString::number(inicio), QString::number(fin),
                 QString::number(semilla)});
    std::thread vigia(vigilar, base, inicio, fin, &f);
    if (leer) {
        esperar_hasta(inicio);
        while (ahora() < fin) {
            QElapsedTimer t;
            t.start();
            if (!leer())
                break;
            f.segundos_por_lectura.push_back(t.nsecsElapsed() / 1e9);
            ++f.lecturas;
        }
    }
    b.waitForFinished(int(std::max<qint64>(0, fin - ahora())) + 120000);
    vigia.join();
    const QString errores = QString::fromUtf8(b.readAllStandardError()).trimmed();
    if (b.exitCode() != 0 || !errores.isEmpty())
        std::fprintf(stderr, "la estación B terminó con %d: %s\n", b.exitCode(), qPrintable(errores.right(300)));
    for (const QString& linea : QString::fromUtf8(b.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList c = linea.split(u' ', Qt::SkipEmptyParts);
        if (c.value(0) == u"LAT")
            for (qsizetype i = 1; i < c.size(); ++i)
                f.latencias.push_back(c[i].toDouble());
    }
    return f;
}

// The database the server reads, inside its folder: `--base` there as it is, or a copy of one
// elsewhere; generated with the embedded engine first when it does not exist. Empty on failure.
QString base_en_el_servidor(const QTemporaryDir& dir, const QStringList& args, const QString& carpeta)
{
    auto opciones = OpcionesDeLibros::leer(args, 1);
    if (opciones.anos == 5)
        opciones.anos = 1;
    {
        rt::Transaction local;
        if (!abrir_o_generar_libros(local, dir, opciones, QStringLiteral("lectura.fdb")))
            return {};
        local.disconnect();
    }
    const QString ruta = opciones.base.isEmpty() ? QDir(dir.path()).filePath(QStringLiteral("lectura.fdb")) : opciones.base;
    const QString dentro = QDir(carpeta).canonicalPath();
    if (QFileInfo(ruta).canonicalPath() == dentro)
        return ruta;
    const QString copia = QDir(dentro).filePath(QStringLiteral("lectura.fdb"));
    QFile::remove(copia);
    if (!QFile::copy(ruta, copia)) {
        std::fprintf(stderr, "no se pudo copiar %s a %s\n", qPrintable(ruta), qPrintable(copia));
        return {};
    }
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copia;
}

int medir(const QStringList& args, const QByteArray& ayudantes)
{
    const QString yo = QCoreApplication::applicationFilePath();
    int segundos = 10;
    if (const qsizetype i = args.indexOf(QStringLiteral("--segundos")); i >= 0)
        segundos = std::max(1, args.value(i + 1).toInt());
    std::printf("%s; carga al empezar: %s; ayudantes: %s\n", qPrintable(nucleos()), qPrintable(carga_media()),
                ayudantes.isEmpty() ? "los del programa" : ayudantes.constData());
    if (qEnvironmentVariable("QZ_TEST_SERVER_PID").isEmpty())
        std::printf("sin QZ_TEST_SERVER_PID: no se mide la CPU del servidor\n");
    std::fflush(stdout);

    QTemporaryDir dir;
    const QString base = base_en_el_servidor(dir, args, qEnvironmentVariable("QZ_TEST_SERVER_DIR"));
    if (base.isEmpty())
        return 1;
    quarzext_load();
    rt::Transaction tr;
    en_el_servidor(tr, base);
    if (tr.connect() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(tr.sql_err_text()));
        return 1;
    }
    rt::Value empresa;
    const QHash<QString, rt::Value> valores = valores_de_libros(tr, empresa);
    tr.commit();

    const QString clase = QStringLiteral("wr_libro_mayor_con_acumulado");
    QString error;
    const auto d = n_definicion_de_reporte::cargar(clase, &error);
    const auto def = d ? n_generador_de_reporte::generar(*d, {}, {}, &error) : nullptr;
    if (!def) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(clase), qPrintable(error));
        return 1;
    }
    const rt::Args argumentos = wr_definido::argumentos(*d, valores, QStringLiteral("P"));

    // A report window's own attachment, read-only; its readers' helpers connect like it.
    rt::Transaction propia;
    propia.read_only = true;
    if (propia.connect_like(tr) != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(propia.sql_err_text()));
        return 1;
    }
    rt::DataWindow dw;
    dw.create(def);
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    dw.set_trans_object(&propia);
    dw.canvas()->resize(1200, 900);
    dw.canvas()->show();
    const std::string la_empresa = empresa.to_string().toStdString();
    const std::string desde = valores.value(QStringLiteral("periodo_inicio")).to_string().toStdString();
    const std::string hasta = valores.value(QStringLiteral("periodo_final")).to_string().toStdString();
    std::int64_t filas_llanas = 0;
    int filas = 0;
    const auto mayor = [&] {
        filas = dw.retrieve(argumentos);
        if (filas <= 0)
            std::fprintf(stderr, "el mayor no leyó filas: %s\n", qPrintable(propia.sql_err_text()));
        propia.commit();
        return filas > 0;
    };
    const auto llano = [&] {
        const CifrasJustas c = mayor_llano(propia, la_empresa, desde, hasta);
        propia.commit();
        filas_llanas = c.filas;
        return c.bien && c.filas > 0;
    };

    // Round after round the three phases one after another, so that the machine's load weighs on
    // each alike: B alone, B while the ledger reads, B while the plain program reads.
    const int rondas = OpcionesDeLibros::leer(args, 3).rondas;
    const char* const nombres[] = {"B sola", "B con el mayor", "B con el programa llano"};
    std::vector<Fase> fases[3];
    unsigned semilla = 1;
    for (int r = 0; r < rondas; ++r) {
        fases[0].push_back(fase(yo, dir.path(), base, segundos, semilla++));
        fases[1].push_back(fase(yo, dir.path(), base, segundos, semilla++, mayor));
        dw.reset();
        fases[2].push_back(fase(yo, dir.path(), base, segundos, semilla++, llano));
        std::printf("ronda %d: p90 sola %.2f ms, con el mayor %.2f ms, con el programa llano %.2f ms; carga %s\n", r + 1,
                    percentil(fases[0].back().latencias, 0.90), percentil(fases[1].back().latencias, 0.90),
                    percentil(fases[2].back().latencias, 0.90), qPrintable(carga_media()));
        std::fflush(stdout);
    }
    propia.disconnect();
    tr.disconnect();

    const auto mediana_de = [](const std::vector<Fase>& v, const std::function<double(const Fase&)>& x) {
        std::vector<double> m;
        for (const Fase& f : v)
            m.push_back(x(f));
        std::sort(m.begin(), m.end());
        return m.empty() ? 0.0 : m[m.size() / 2];
    };
    std::printf("\n%s: %d filas; %d s por fase; medianas de %d rondas alternadas\n", qPrintable(clase), filas, segundos, rondas);
    std::printf("| fase | lecturas de B | p50 ms | p90 ms | p99 ms | CPU del servidor s | conexiones (máx.) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (int k = 0; k < 3; ++k)
        std::printf("| %s | %.0f | %.2f | %.2f | %.2f | %.2f | %.0f |\n", nombres[k],
                    mediana_de(fases[k], [](const Fase& f) { return double(f.latencias.size()); }),
                    mediana_de(fases[k], [](const Fase& f) { return percentil(f.latencias, 0.50); }),
                    mediana_de(fases[k], [](const Fase& f) { return percentil(f.latencias, 0.90); }),
                    mediana_de(fases[k], [](const Fase& f) { return percentil(f.latencias, 0.99); }),
                    mediana_de(fases[k], [](const Fase& f) { return f.cpu_del_servidor; }),
                    mediana_de(fases[k], [](const Fase& f) { return double(f.adjuntos); }));
    // Each round's p90 over its own alone phase, then the median of those ratios.
    std::vector<double> con_mayor, con_llano;
    for (int r = 0; r < rondas; ++r) {
        const double sola = std::max(percentil(fases[0][size_t(r)].latencias, 0.90), 1e-6);
        con_mayor.push_back(percentil(fases[1][size_t(r)].latencias, 0.90) / sola);
        con_llano.push_back(percentil(fases[2][size_t(r)].latencias, 0.90) / sola);
    }
    std::printf("p90 con el mayor / p90 sola: %.2f×; con el programa llano / sola: %.2f× (medianas de las rondas)\n",
                mediana(con_mayor), mediana(con_llano));
    std::printf("el mayor: %.0f lecturas completas por fase (%.2f s la mediana); conexiones del mayor: %.0f\n",
                mediana_de(fases[1], [](const Fase& f) { return double(f.lecturas); }),
                mediana_de(fases[1], [](const Fase& f) { return percentil(f.segundos_por_lectura, 0.5); }),
                mediana_de(fases[1], [](const Fase& f) { return double(f.adjuntos); })
                    - mediana_de(fases[0], [](const Fase& f) { return double(f.adjuntos); }));
    std::printf("el programa llano: %.0f lecturas completas de %lld filas por fase (%.2f s la mediana)\n",
                mediana_de(fases[2], [](const Fase& f) { return double(f.lecturas); }), static_cast<long long>(filas_llanas),
                mediana_de(fases[2], [](const Fase& f) { return percentil(f.segundos_por_lectura, 0.5); }));
    std::printf("carga al terminar: %s\n", qPrintable(carga_media()));
    bool bien = true;
    for (int r = 0; r < rondas; ++r)
        bien = bien && !fases[0][size_t(r)].latencias.empty() && !fases[1][size_t(r)].latencias.empty()
               && fases[1][size_t(r)].lecturas > 0 && fases[2][size_t(r)].lecturas > 0;
    return bien ? 0 : 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const QByteArray ayudantes = pedir_ayudantes(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--estacion") == 0) {
        QCoreApplication app(argc, argv);
        return estacion(app.arguments());
    }
    QApplication app(argc, argv);
    rt::Application runtime;
    const QStringList args = app.arguments();
    if (!qEnvironmentVariableIsEmpty("QZ_TEST_SERVER"))
        return medir(args, ayudantes);
    // Not under the server's script: this program again, under it.
    const QString guion = QStringLiteral(QZ_GUION_DEL_SERVIDOR);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(guion, QStringList{QCoreApplication::applicationFilePath()} + args.mid(1));
    if (!p.waitForStarted(-1)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(guion), qPrintable(p.errorString()));
        return 1;
    }
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}
