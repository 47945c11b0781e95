// The ledger and the journal in the report preview over a generated year, each against its
// baselines read in the same run on the same attachment, round after round, alternated with the
// report, each round's order rotated by one (--rondas, 3 unless told): the plain program
// (bench/lectura_justa.h: the accounts, periods and types read once, each period's documents
// read once and their lines matched to them, each column fetched once into reserved integer
// rows sorted on integer keys: the account's rank, the document's, the line), the older fair reading (one
// SELECT joining every printed column, sorted on strings) and the raw read (six columns of the
// lines, nothing joined or sorted). Medians of the rounds: the retrieve's wall and CPU seconds
// (the embedded engine runs in the process, so its work counts, and so do the readers' helper
// threads) beside each baseline's and their ratios to the plain program's; the time until the
// first page is painted and until every page is counted; the peak memory per row; the longest
// time the program went without running its timer (every 20 ms) in any round, and the longest
// a probe from another thread waited for the window's thread to run its call (every 20 ms, as
// a screen reader's request waits; run on a display under an AT-SPI bus with QT_QPA_PLATFORM=xcb
// and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 to have the accessibility bridge on); the page count on screen against the PDF's. Also the
// cores the run may use and the load average each round.
// Goals: all rows within 1.3 times the plain program's CPU and its wall, no gap over 100 ms,
// the two counts equal.
//
//   bench_vista_de_libros [--lineas N] [--base archivo.fdb] [--solo clase,...] [--ayudantes N] [--rondas N]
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
#include "lectura_medida.h"
#include "libros_de_banco.h"
#include "memoria_del_proceso.h"
#include "muestras_del_hilo.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "valores_de_libros.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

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

    const int rondas = OpcionesDeLibros::leer(a, 3).rondas;
    const QString k_mayor = QStringLiteral("wr_libro_mayor_con_acumulado");
    const QString k_diario = QStringLiteral("wr_libro_diario_V190124");
    const std::string la_empresa = empresa.to_string().toStdString();
    const std::string inicio = valores.value(QStringLiteral("periodo_inicio")).to_string().toStdString();
    const std::string final_ = valores.value(QStringLiteral("periodo_final")).to_string().toStdString();

    // One round of the report in the preview, as a window shows it.
    struct Vista {
        int filas = 0;
        Medida medida;
        double primera = 0, contadas = 0, por_fila = 0;
        qint64 hueco = 0;
        qint64 sonda = 0; // the longest wait of the probe from outside
        double hueco_hasta = 0;
        int pantalla = 0, pdf = 0;
    };
    const auto vista = [&](const std::shared_ptr<rt::DwDefinition>& def, const rt::Args& args) {
        Vista v;
        // What the rounds before freed goes back to the system, so the report's growth starts clean.
        malloc_trim(0);
        const double antes = memoria_del_proceso("VmRSS");
        reiniciar_pico_de_memoria();
        rt::DataWindow dw;
        dw.create(def);
        dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
        dw.set_trans_object(&tr);
        dw.canvas()->resize(1200, 900);
        dw.canvas()->show();
        Latido latido;
        Sonda sonda;
        // QZ_MUESTRAS_MS=N: the window's thread's stacks while it is N ms late, on stderr.
        std::unique_ptr<MuestrasDelHilo> muestras;
        if (const int umbral = qEnvironmentVariableIntValue("QZ_MUESTRAS_MS"); umbral > 0)
            muestras = std::make_unique<MuestrasDelHilo>(umbral);
        QElapsedTimer t;
        t.start();
        PrimeraPagina pintada(dw, t);
        dw.canvas()->viewport()->installEventFilter(&pintada);
        v.medida = Medida::de([&] { v.filas = dw.retrieve(args); });
        // The pages are counted between the program's events, as on screen.
        while (!dw.page_count_known())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        v.contadas = t.nsecsElapsed() / 1e9;
        v.hueco = latido.hueco();
        v.sonda = sonda.espera_mayor();
        v.hueco_hasta = latido.hueco_hasta / 1000.0;
        if (muestras)
            muestras->informar(stderr);
        v.primera = pintada.segundos;
        const double pico = memoria_del_proceso("VmHWM");
        dw.canvas()->viewport()->removeEventFilter(&pintada);
        v.pantalla = dw.page_count();
        v.pdf = dw.paged_layout()->page_count();
        tr.commit();
        v.por_fila = v.filas > 0 ? (pico - antes) / v.filas : 0;
        return v;
    };
    const auto medida_de = [&](auto&& leer, CifrasJustas* cifras) {
        const Medida m = Medida::de([&] { *cifras = leer(); });
        tr.commit();
        return m;
    };
    struct Serie {
        std::vector<double> pared, cpu;
        void poner(const Medida& m)
        {
            pared.push_back(m.pared);
            cpu.push_back(m.cpu);
        }
        Medida mediana_de() const { return {mediana(pared), mediana(cpu)}; }
    };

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
        const bool mayor = clase == k_mayor;
        const bool con_bases = mayor || clase == k_diario;
        // Round after round, each baseline and the report one after another, so that the load
        // of the machine weighs on all alike; medians of the rounds.
        Serie llana, justa, cruda, nuestra;
        std::vector<double> primeras, contadas, por_fila;
        std::vector<qint64> huecos, sondas;
        CifrasJustas c_llana, c_justa;
        SumaCruda suma;
        Vista v;
        // Each round starts one program further along, so none always runs first (after the
        // open) or right after the same one.
        std::vector<std::function<void()>> programas;
        if (con_bases) {
            programas.push_back([&] {
                llana.poner(medida_de([&] { return mayor ? mayor_llano(tr, la_empresa, inicio, final_)
                                                         : diario_llano(tr, la_empresa, inicio, final_); },
                                      &c_llana));
            });
            programas.push_back([&] {
                justa.poner(medida_de([&] { return mayor ? mayor_justo(tr, la_empresa, inicio, final_)
                                                         : diario_justo(tr, la_empresa, inicio, final_); },
                                      &c_justa));
            });
        }
        programas.push_back([&] {
            cruda.poner(Medida::de([&] { suma = lectura_cruda(tr); }));
            tr.commit();
        });
        programas.push_back([&] { v = vista(def, args); });
        for (int r = 0; r < rondas; ++r) {
            for (std::size_t j = 0; j < programas.size(); ++j)
                programas[(std::size_t(r) + j) % programas.size()]();
            nuestra.poner(v.medida);
            primeras.push_back(v.primera);
            contadas.push_back(v.contadas);
            por_fila.push_back(v.por_fila);
            huecos.push_back(v.hueco);
            sondas.push_back(v.sonda);
            std::printf("%s, ronda %d: nuestro %.2f s (%.2f s CPU)", qPrintable(clase), r + 1, v.medida.pared, v.medida.cpu);
            if (con_bases)
                std::printf("; llana %.2f s (%.2f s CPU); justa %.2f s (%.2f s CPU)", llana.pared.back(), llana.cpu.back(),
                            justa.pared.back(), justa.cpu.back());
            std::printf("; cruda %.2f s; hueco %lld ms a los %.2f s, sonda %lld ms; carga %s\n", cruda.pared.back(),
                        static_cast<long long>(v.hueco), v.hueco_hasta, static_cast<long long>(v.sonda),
                        qPrintable(carga_media()));
            std::fflush(stdout);
        }
        const Medida m = nuestra.mediana_de(), ml = llana.mediana_de(), mj = justa.mediana_de(), mc = cruda.mediana_de();
        const auto veces = [](double x, double y) { return QString::asprintf("%5.2f×", x / std::max(y, 1e-6)); };
        std::printf("\n%s: %d filas, %lld líneas leídas en crudo; medianas de %d rondas alternadas\n", qPrintable(clase), v.filas,
                    static_cast<long long>(suma.filas), rondas);
        std::printf("| lectura | pared s | CPU s | pared × llana | CPU × llana |\n|---|---|---|---|---|\n");
        const auto linea = [&](const char* nombre, const Medida& x) {
            std::printf("| %s | %.3f | %.3f | %s | %s |\n", nombre, x.pared, x.cpu,
                        qPrintable(con_bases ? veces(x.pared, ml.pared) : QStringLiteral("-")),
                        qPrintable(con_bases ? veces(x.cpu, ml.cpu) : QStringLiteral("-")));
        };
        linea("el reporte", m);
        if (con_bases) {
            linea("el programa llano", ml);
            linea("la lectura justa de antes", mj);
        }
        linea("la lectura cruda de 6 columnas", mc);
        std::printf("primera página %.2f s; páginas contadas a los %.2f s; %.0f B/fila; el mayor hueco de las rondas %lld ms (sonda de fuera: "
                    "%lld ms); páginas en pantalla/pdf %d/%d; accesibilidad %s\n",
                    mediana(primeras), mediana(contadas), mediana(por_fila),
                    static_cast<long long>(*std::max_element(huecos.begin(), huecos.end())),
                    static_cast<long long>(*std::max_element(sondas.begin(), sondas.end())), v.pantalla, v.pdf,
                    QAccessible::isActive() ? "activa" : "inactiva");
        if (con_bases && (c_llana.filas != v.filas || c_justa.filas != v.filas || c_llana.centavos != c_justa.centavos
                          || c_llana.saldos != c_justa.saldos || !c_llana.bien || !c_justa.bien)) {
            std::printf("LAS BASES NO DAN LO MISMO: llana %lld filas, %lld centavos, %lld saldos; justa %lld, %lld, %lld\n",
                        static_cast<long long>(c_llana.filas), static_cast<long long>(c_llana.centavos),
                        static_cast<long long>(c_llana.saldos), static_cast<long long>(c_justa.filas),
                        static_cast<long long>(c_justa.centavos), static_cast<long long>(c_justa.saldos));
            bien = false;
        }
        std::fflush(stdout);
        bien = bien && v.filas > 0 && v.pantalla == v.pdf;
    }
    tr.disconnect();
    std::printf("carga al terminar: %s\n", qPrintable(carga_media()));
    return bien ? 0 : 2;
}
