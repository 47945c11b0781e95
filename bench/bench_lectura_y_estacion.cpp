// What the ledger of a big year costs the other stations on a Firebird server: station B, a
// process of its own, opens one document after another (a random document's header by its key,
// then its lines), each read timed; first alone for N seconds, then for as long again while
// station A, this process, retrieves wr_libro_mayor_con_acumulado over the year in a loop, as a
// report window does: a DataWindow in print preview with the report's definition, on a
// read-only attachment of its own; then for as long again while A reads the same rows the fair
// way instead (one attachment, one SELECT joining the printed columns, a C++ sort: what any
// program printing the year asks of the server). Prints B's p50/p90/p99 in each phase and p90
// in the two reading phases over p90 alone; the server's CPU seconds in each phase
// (/proc/<pid>/stat, the pid from QZ_TEST_SERVER_PID); and the most attachments seen besides
// the watcher's own (mon$attachments, sampled every 200 ms), whose growth in the second phase is
// the ledger's (A's and its readers' helpers'). Also the cores this run may use and the load average at start and end.
//
//   tests/server/run-server-tests build/bench/bench_lectura_y_estacion [--lineas N] [--segundos N]
//       [--base archivo.fdb] [--ayudantes N]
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

    const Fase sola = fase(yo, dir.path(), base, segundos, 1);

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
    const Fase con = fase(yo, dir.path(), base, segundos, 2, [&] {
        const bool leyo = dw.retrieve(argumentos) > 0;
        if (!leyo)
            std::fprintf(stderr, "el mayor no leyó filas: %s\n", qPrintable(propia.sql_err_text()));
        propia.commit();
        return leyo;
    });
    const int filas = dw.row_count();
    dw.reset();

    const std::string la_empresa = empresa.to_string().toStdString();
    const std::string desde = valores.value(QStringLiteral("periodo_inicio")).to_string().toStdString();
    const std::string hasta = valores.value(QStringLiteral("periodo_final")).to_string().toStdString();
    std::int64_t filas_justas = 0;
    const Fase justa = fase(yo, dir.path(), base, segundos, 3, [&] {
        const CifrasJustas c = mayor_justo(propia, la_empresa, desde, hasta);
        propia.commit();
        filas_justas = c.filas;
        return c.bien && c.filas > 0;
    });
    propia.disconnect();
    tr.disconnect();

    std::printf("\n%s: %d filas; %d s por fase\n", qPrintable(clase), filas, segundos);
    std::printf("| fase | lecturas de B | p50 ms | p90 ms | p99 ms | CPU del servidor s | conexiones (máx.) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const auto& [nombre, f] :
         {std::pair{"B sola", &sola}, std::pair{"B con el mayor", &con}, std::pair{"B con la lectura justa", &justa}})
        std::printf("| %s | %zu | %.2f | %.2f | %.2f | %.2f | %lld |\n", nombre, f->latencias.size(),
                    percentil(f->latencias, 0.50), percentil(f->latencias, 0.90), percentil(f->latencias, 0.99),
                    f->cpu_del_servidor, static_cast<long long>(f->adjuntos));
    const double p90 = std::max(percentil(sola.latencias, 0.90), 1e-6);
    std::printf("p90 con el mayor / p90 sola: %.2f×; con la lectura justa / sola: %.2f×\n",
                percentil(con.latencias, 0.90) / p90, percentil(justa.latencias, 0.90) / p90);
    std::printf("el mayor: %d lecturas completas (%.2f s la mediana); conexiones del mayor: %lld\n", con.lecturas,
                percentil(con.segundos_por_lectura, 0.5), static_cast<long long>(con.adjuntos - sola.adjuntos));
    std::printf("la lectura justa: %d lecturas completas de %lld filas (%.2f s la mediana)\n", justa.lecturas,
                static_cast<long long>(filas_justas), percentil(justa.segundos_por_lectura, 0.5));
    std::printf("carga al terminar: %s\n", qPrintable(carga_media()));
    const bool bien = !sola.latencias.empty() && !con.latencias.empty() && con.lecturas > 0 && justa.lecturas > 0;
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
    const QString guion = QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../tests/server/run-server-tests"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(guion, QStringList{QCoreApplication::applicationFilePath()} + args.mid(1));
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}
