// The ledger and the journal in the report preview over a generated year, each against the
// raw fetch of every document line in the same run: the time until the first page is painted
// while the rows still arrive, the time until all rows are in and until every page is counted,
// the peak memory per row, the longest time the program went without running its timer (a
// timer every 20 ms) while the report loaded and its pages were counted, and the page count on
// screen against the PDF's. Goals: first page within 2 s, all rows at most 1.5 times the raw
// fetch, no gap over 100 ms, the two counts equal.
//
//   bench_vista_de_libros [--lineas N] [--base archivo.fdb] [--solo clase,...]
#include "OpcionesDeLibros.h"
#include "core/Application.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "latido.h"
#include "lectura_cruda.h"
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

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    rt::Application runtime;
    quarzext_load();

    QStringList clases = {QStringLiteral("wr_libro_mayor_con_acumulado"), QStringLiteral("wr_libro_diario_V190124")};
    const QStringList a = app.arguments();
    if (const qsizetype i = a.indexOf(QStringLiteral("--solo")); i >= 0 && i + 1 < a.size())
        clases = a[i + 1].split(u',');

    QTemporaryDir dir;
    rt::Transaction tr;
    if (!abrir_o_generar_un_ano(tr, dir, a, QStringLiteral("vista.fdb")))
        return 1;
    rt::Value empresa;
    const QHash<QString, rt::Value> valores = valores_de_libros(tr, empresa);

    QElapsedTimer t;
    t.start();
    const SumaCruda suma = lectura_cruda(tr);
    const double cruda = t.nsecsElapsed() / 1e9;
    tr.commit();
    std::printf("%lld líneas; lectura cruda de todas: %.3f s\n", static_cast<long long>(suma.filas), cruda);
    std::printf("%-30s %8s %9s %9s %7s %9s %8s %7s %9s\n", "reporte", "filas", "1.ª pág.", "filas", "× cruda",
                "páginas", "B/fila", "hueco", "pant/pdf");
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
        t.start();
        PrimeraPagina pintada(dw, t);
        dw.canvas()->viewport()->installEventFilter(&pintada);
        const int filas = dw.retrieve(args);
        const double todas = t.nsecsElapsed() / 1e9;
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
        std::printf("%-30s %8d %8.2fs %8.2fs %6.2f× %8.2fs %8.0f %5lldms %4d/%d\n", qPrintable(clase), filas,
                    pintada.segundos, todas, todas / std::max(cruda, 1e-6), contadas, por_fila,
                    static_cast<long long>(hueco), pantalla, pdf);
        std::printf("%-30s el mayor hueco terminó a los %.2f s\n", "", latido.hueco_hasta / 1000.0);
        std::fflush(stdout);
        bien = bien && filas > 0 && pantalla == pdf;
    }
    tr.disconnect();
    return bien ? 0 : 2;
}
