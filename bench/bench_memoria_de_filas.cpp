// The memory a report's rows take: the general ledger of a generated year (1,000,000 lines by
// default) retrieved into a DataWindow in print preview, its pages counted. Prints, per row:
// - the peak resident size over the program as it stood before the report (started, company
//   books open, definitions loaded);
// - the same after a plain cursor had run the same SELECT and dropped its rows first, so the
//   database engine's own caches and sort memory are already in both figures;
// - what stays resident once the report has its rows.
//
//   bench_memoria_de_filas [--lineas N] [--base archivo.fdb]
#include "OpcionesDeLibros.h"
#include "app/globals.h"
#include "core/Application.h"
#include "db/Statement.h"
#include "dw/DwRetriever.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwCanvas.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>

namespace {

// A field of /proc/self/status ("VmRSS", "VmHWM"), in bytes.
double bytes_de(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray nombre = QByteArray(campo) + ':';
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(nombre))
            return linea.mid(nombre.size()).trimmed().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// Memory freed so far goes back to the system and the peak starts again from here.
double punto_de_partida()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return bytes_de("VmRSS");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    rt::Application runtime;
    quarzext_load();

    QTemporaryDir dir;
    rt::Transaction tr;
    if (!abrir_o_generar_un_ano(tr, dir, app.arguments(), QStringLiteral("memoria.fdb")))
        return 1;
    QString error;
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_libro_mayor_con_acumulado"), &error);
    if (!d) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    rt::Value empresa, desde, hasta;
    tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa});
    tr.select_into(QStringLiteral("SELECT MIN(id_periodo_mensual) FROM v_periodos_ordenados WHERE idf_empresa = ? AND "
                                  "orden = (SELECT MIN(orden) FROM v_periodos_ordenados WHERE idf_empresa = ?)"),
                   {empresa, empresa}, {desde});
    tr.select_into(QStringLiteral("SELECT MIN(id_periodo_mensual) FROM v_periodos_ordenados WHERE idf_empresa = ? AND "
                                  "orden = (SELECT MAX(orden) FROM v_periodos_ordenados WHERE idf_empresa = ?)"),
                   {empresa, empresa}, {hasta});
    qz::gs_empresa = empresa.to_string();
    const QHash<QString, rt::Value> valores = {{QStringLiteral("periodo_inicio"), desde},
                                               {QStringLiteral("periodo_final"), hasta}};
    const rt::Args args = wr_definido::argumentos(*d, valores, QString());
    const n_generador_de_reporte::Encabezado e{QStringLiteral("Empresa"), QStringLiteral("1234567-9"), d->titulo,
                                               QStringLiteral("Todo el año"), QStringLiteral("01/01/2026")};
    auto def = n_generador_de_reporte::generar(*d, e, {}, &error);
    QString sql;
    rt::Args posicionales;
    if (!def || !rt::DwRetriever::bind_arguments(*def, args, &sql, &posicionales, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    tr.commit();

    const double vacio = punto_de_partida();
    {
        rt::Statement st(tr, sql);
        QList<rt::Value> fila;
        if (st.open(posicionales) != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(tr.sql_err_text()));
            return 1;
        }
        while (st.fetch(fila) == 0) {
        }
    }
    tr.commit();
    const double tras_el_cursor = punto_de_partida();

    rt::DataWindow dw;
    dw.create(def);
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    dw.set_trans_object(&tr);
    dw.canvas()->resize(1200, 900);
    dw.canvas()->show();
    const int filas = dw.retrieve(args);
    const int paginas = dw.page_count();
    QApplication::processEvents();
    if (filas <= 0) {
        std::fprintf(stderr, "el mayor no trajo filas\n");
        return 1;
    }
    const double pico = bytes_de("VmHWM");
    const double queda = bytes_de("VmRSS");
    const double mb = 1024.0 * 1024.0;
    std::printf("mayor en vista previa: %d filas, %d páginas; programa vacío %.0f MB, tras el cursor %.0f MB\n", filas,
                paginas, vacio / mb, tras_el_cursor / mb);
    std::printf("  pico sobre el programa vacío: %.0f MB, %.0f bytes por fila (meta ≤ 300)\n", (pico - vacio) / mb,
                (pico - vacio) / filas);
    std::printf("  pico sobre el programa tras el cursor: %.0f MB, %.0f bytes por fila\n", (pico - tras_el_cursor) / mb,
                (pico - tras_el_cursor) / filas);
    std::printf("  residente con las filas: %.0f MB, %.0f bytes por fila\n", (queda - tras_el_cursor) / mb,
                (queda - tras_el_cursor) / filas);
    dw.canvas()->hide();
    return 0;
}
