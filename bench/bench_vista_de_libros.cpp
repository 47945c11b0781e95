// The ledger and the journal in the report preview over a generated year, each against two
// baselines read in the same run on the same attachment: the fair one (bench/lectura_justa.h:
// one unordered SELECT joining the lines with everything the report prints, texts and all, read
// into structs and sorted in C++ in the report's order, with the ledger's running balance) and
// the raw one (bench/lectura_cruda.h: six columns of the lines, nothing joined or sorted).
// For each report: the time until the first page is painted while the rows still arrive; the
// retrieve's wall and CPU seconds (the embedded engine runs in the process, so its work counts,
// and so do the readers' helper threads) and their ratios to the fair baseline's, and the
// wall's to the raw read's; the time until every page is counted; the peak memory per row; the
// longest time the program went without running its timer (a timer every 20 ms) while the
// report loaded and its pages were counted; and the page count on screen against the PDF's.
// Also the machine's cores and those the run may use, and the load average at start and end,
// since another busy program on the machine shows in every figure.
// Goals: first page within 2 s, all rows at most 1.5 times the fair baseline, no gap over
// 100 ms, the two counts equal.
//
//   bench_vista_de_libros [--lineas N] [--base archivo.fdb] [--solo clase,...] [--ayudantes N]
//
// --ayudantes: the readers' helper threads (-1 their default), e.g. 0 to read on one thread.
#include "OpcionesDeLibros.h"
#include "ayudantes_de_reportes.h"
#include "core/Application.h"
#include "cpu_y_carga.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "latido.h"
#include "lectura_cruda.h"
#include "lectura_justa.h"
#include "libros_de_banco.h"
#include "memoria_del_proceso.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "valores_de_libros.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <optional>

int main(int argc, char** argv)
{
    const QByteArray ayudantes = pedir_ayudantes(argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    rt::Application runtime;
    quarzext_load();

    QStringList clases = {QStringLiteral("wr_libro_mayor_con_acumulado"), QStringLiteral("wr_libro_diario_V190124")};
    // Other classes given with --solo are weighed against the raw read only.
    const QStringList a = app.arguments();
    if (const qsizetype i = a.indexOf(QStringLiteral("--solo")); i >= 0 && i + 1 < a.size())
        clases = a[i + 1].split(u',');
    std::printf("%s; carga al empezar: %s; ayudantes: %s\n", qPrintable(nucleos()), qPrintable(carga_media()),
                ayudantes.isEmpty() ? "los del programa" : ayudantes.constData());

    QTemporaryDir dir;
    rt::Transaction tr;
    if (!abrir_o_generar_un_ano(tr, dir, a, QStringLiteral("vista.fdb")))
        return 1;
    rt::Value empresa;
    const QHash<QString, rt::Value> valores = valores_de_libros(tr, empresa);

    SumaCruda suma;
    const Medida cruda = Medida::de([&] { suma = lectura_cruda(tr); });
    tr.commit();
    std::printf("%lld líneas; lectura cruda de todas: %.3f s, %.3f s de CPU\n", static_cast<long long>(suma.filas),
                cruda.pared, cruda.cpu);

    // The fair baselines of the two reports they mirror, for those asked for.
    const QString k_mayor = QStringLiteral("wr_libro_mayor_con_acumulado");
    const QString k_diario = QStringLiteral("wr_libro_diario_V190124");
    const std::string la_empresa = empresa.to_string().toStdString();
    const std::string inicio = valores.value(QStringLiteral("periodo_inicio")).to_string().toStdString();
    const std::string final_ = valores.value(QStringLiteral("periodo_final")).to_string().toStdString();
    struct Justa {
        CifrasJustas cifras;
        Medida medida;
    };
    std::optional<Justa> del_mayor;
    std::optional<Justa> del_diario;
    const auto justa_de = [&](const QString& clase) -> std::optional<Justa>* {
        return clase == k_mayor ? &del_mayor : clase == k_diario ? &del_diario : nullptr;
    };
    for (const QString& clase : clases) {
        std::optional<Justa>* j = justa_de(clase);
        if (!j || *j)
            continue;
        const bool mayor = clase == k_mayor;
        (*j).emplace();
        (*j)->medida = Medida::de([&] {
            (*j)->cifras = mayor ? mayor_justo(tr, la_empresa, inicio, final_) : diario_justo(tr, la_empresa, inicio, final_);
        });
        tr.commit();
        std::printf("lectura justa del %s: %lld filas (%lld líneas) en %.3f s, %.3f s de CPU%s\n", mayor ? "mayor" : "diario",
                    static_cast<long long>((*j)->cifras.filas), static_cast<long long>((*j)->cifras.lineas),
                    (*j)->medida.pared, (*j)->medida.cpu, (*j)->cifras.bien ? "" : " (FALLÓ)");
    }
    // What the baselines freed goes back to the system, so the reports' growth starts clean.
    malloc_trim(0);

    std::printf("%-30s %8s %9s %9s %8s %7s %7s %7s %9s %8s %7s %9s\n", "reporte", "filas", "1.ª pág.", "filas", "CPU",
                "× justa", "× CPU", "× cruda", "páginas", "B/fila", "hueco", "pant/pdf");
    bool bien = true;
    for (const QString& clase : clases) {
        QString error;
        const auto d = n_definicion_de_reporte::cargar(clase, &error);
        const auto def = d ? n_generador_de_reporte::generar(*d, {}, {}, &error) : nullptr;
        if (!def) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(clase), qPrintable(error));
            return 1;
        }
        const rt::Args args = wr_definido::argumentos(*d, valores, QStringLiteral("P"));
        const double antes = memoria_del_proceso("VmRSS");
        reiniciar_pico_de_memoria();
        rt::DataWindow dw;
        dw.create(def);
        dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
        dw.set_trans_object(&tr);
        dw.canvas()->resize(1200, 900);
        dw.canvas()->show();

        Latido latido;
        QElapsedTimer t;
        t.start();
        const double cpu_antes = segundos_de_cpu();
        PrimeraPagina pintada(dw, t);
        dw.canvas()->viewport()->installEventFilter(&pintada);
        const int filas = dw.retrieve(args);
        const double todas = t.nsecsElapsed() / 1e9;
        const double cpu = segundos_de_cpu() - cpu_antes;
        // The pages are counted between the program's events, as on screen.
        while (!dw.page_count_known())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double contadas = t.nsecsElapsed() / 1e9;
        const qint64 hueco = latido.hueco();
        const double pico = memoria_del_proceso("VmHWM");
        dw.canvas()->viewport()->removeEventFilter(&pintada);
        const int pantalla = dw.page_count();
        const int pdf = dw.paged_layout()->page_count();
        tr.commit();
        const double por_fila = filas > 0 ? (pico - antes) / filas : 0;
        const std::optional<Justa>* j = justa_de(clase);
        const auto veces = [](double x, double y) { return QString::asprintf("%6.2f×", x / std::max(y, 1e-6)); };
        const QString sin_justa = QStringLiteral("      -");
        std::printf("%-30s %8d %8.2fs %8.2fs %7.2fs %s %s %s %8.2fs %8.0f %5lldms %4d/%d\n", qPrintable(clase), filas,
                    pintada.segundos, todas, cpu, qPrintable(j ? veces(todas, (*j)->medida.pared) : sin_justa),
                    qPrintable(j ? veces(cpu, (*j)->medida.cpu) : sin_justa), qPrintable(veces(todas, cruda.pared)),
                    contadas, por_fila, static_cast<long long>(hueco), pantalla, pdf);
        std::printf("%-30s el mayor hueco terminó a los %.2f s\n", "", latido.hueco_hasta / 1000.0);
        if (j && (*j)->cifras.filas != filas)
            std::printf("%-30s la lectura justa dio %lld filas, no %d\n", "", static_cast<long long>((*j)->cifras.filas), filas);
        std::fflush(stdout);
        bien = bien && filas > 0 && pantalla == pdf;
    }
    tr.disconnect();
    std::printf("carga al terminar: %s\n", qPrintable(carga_media()));
    return bien ? 0 : 2;
}
