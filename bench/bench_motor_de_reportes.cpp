// The general ledger over a generated year, through the report engine (definition, layout,
// retrieve with bound parameters) and through a plain client-library cursor over the same
// SELECT, in the same run: the retrieve ratio (goal 1.2 or less) and retrieve plus the layout
// of every page (goal 3 or less), at 250,000 and 1,000,000 lines. Medians of the rounds.
//
//   bench_motor_de_reportes [--lineas N] [--rondas N]
#include "OpcionesDeLibros.h"
#include "app/globals.h"
#include "core/Application.h"
#include "db/Statement.h"
#include "dw/DwRetriever.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwLayout.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes its own copy to sort. With an even count it gives the upper of the two middle values: four
// rounds 1, 2, 3, 4 give v[2] = 3. No rounds give 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The results for one size. The three times are medians in seconds; filas comes from the plain
// cursor and is the count the engine has to match.
struct Medida {
    std::int64_t lineas = 0;
    int filas = 0;
    int paginas = 0;
    double cursor = 0, motor = 0, motor_y_paginas = 0;
};

// Generates the books for one size, then times the cursor and the engine over them in every round.
// On false the caller prints error and ends the run, so m is only read after true.
bool medir(const n_definicion_de_reporte& d, const QTemporaryDir& dir, std::int64_t lineas, int rondas, Medida& m,
           QString& error)
{
    // The line count is in the name because both sizes share dir: 1,000,000 gives motor_250000.fdb
    // and motor_1000000.fdb.
    const QString ruta = QDir(dir.path()).filePath(QStringLiteral("motor_%1.fdb").arg(lineas));
    if (!rt::Transaction::create_database(ruta, &error))
        return false;
    rt::Transaction tr;
    tr.database = ruta;
    if (tr.connect() != 0) {
        error = tr.sql_err_text();
        return false;
    }
    qz::GeneradorDeLibros::Resultado r;
    const std::optional<double> s = libros_de_banco(tr, 1, lineas, r, error);
    if (!s)
        return false;
    std::printf("  libros: %lld líneas generadas en %.1f s\n", static_cast<long long>(r.lineas), *s);
    std::fflush(stdout);
    m.lineas = r.lineas;

    rt::Value desde, hasta;
    // The first period of the year by orden, then the last one below; MIN(id_periodo_mensual)
    // settles on one id should several periods share that orden.
    tr.select_into(QStringLiteral("SELECT MIN(id_periodo_mensual) FROM v_periodos_ordenados WHERE idf_empresa = ? AND "
                                  "orden = (SELECT MIN(orden) FROM v_periodos_ordenados WHERE idf_empresa = ?)"),
                   {r.id_empresa, r.id_empresa}, {desde});
    tr.select_into(QStringLiteral("SELECT MIN(id_periodo_mensual) FROM v_periodos_ordenados WHERE idf_empresa = ? AND "
                                  "orden = (SELECT MAX(orden) FROM v_periodos_ordenados WHERE idf_empresa = ?)"),
                   {r.id_empresa, r.id_empresa}, {hasta});
    // valores carries only the two periods; the company goes in this global, set before the
    // arguments are built.
    qz::gs_empresa = r.id_empresa;
    const QHash<QString, rt::Value> valores = {{QStringLiteral("periodo_inicio"), desde},
                                               {QStringLiteral("periodo_final"), hasta}};
    const rt::Args args = wr_definido::argumentos(d, valores, QString());
    const n_generador_de_reporte::Encabezado e{QStringLiteral("Empresa"), QStringLiteral("1234567-9"), d.titulo,
                                               QStringLiteral("Todo el año"), QStringLiteral("01/01/2026")};

    // The same SELECT, bound the same way, for the plain cursor.
    auto def = n_generador_de_reporte::generar(d, e, {}, &error);
    if (!def)
        return false;
    QString sql;
    rt::Args posicionales;
    if (!rt::DwRetriever::bind_arguments(*def, args, &sql, &posicionales, &error))
        return false;

    std::vector<double> cursor, motor, motor_y_paginas;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        {
            // The clock starts before the statement exists, so preparing it counts. The rows are
            // kept in memory, as the engine keeps its own, and the time is taken before they are
            // freed.
            QElapsedTimer t;
            t.start();
            rt::Statement st(tr, sql);
            std::vector<QList<rt::Value>> filas;
            QList<rt::Value> fila;
            if (st.open(posicionales) != 0) {
                error = tr.sql_err_text();
                return false;
            }
            while (st.fetch(fila) == 0)
                filas.push_back(fila);
            cursor.push_back(t.elapsed() / 1000.0);
            m.filas = int(filas.size());
        }
        tr.commit();
        // Pass 0 times the retrieve alone, pass 1 the retrieve plus the pages. Each has a new
        // DataWindow, so no rows or layout carry over, and generating the definition falls inside
        // both times.
        for (int con_paginas = 0; con_paginas <= 1; ++con_paginas) {
            QElapsedTimer t;
            t.start();
            rt::DataWindow dw;
            dw.create(n_generador_de_reporte::generar(d, e, {}, &error));
            dw.set_trans_object(&tr);
            dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
            const int n = dw.retrieve(args);
            // A ratio means nothing unless both sides read the same rows. A negative result from
            // retrieve also stops here, since the cursor's count is never below zero.
            if (n != m.filas) {
                error = QStringLiteral("el motor trajo %1 filas y el cursor %2").arg(n).arg(m.filas);
                return false;
            }
            if (con_paginas) {
                // Asking for the page count inside the timed stretch is the only step that sets
                // this pass apart from the first.
                m.paginas = int(dw.paged_layout()->page_count());
                motor_y_paginas.push_back(t.elapsed() / 1000.0);
            } else {
                motor.push_back(t.elapsed() / 1000.0);
            }
            tr.commit();
        }
    }
    m.cursor = mediana(cursor);
    m.motor = mediana(motor);
    m.motor_y_paginas = mediana(motor_y_paginas);
    tr.disconnect();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A platform already
    // set by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const OpcionesDeLibros opciones = OpcionesDeLibros::leer(app.arguments(), 3);
    rt::Application runtime;
    quarzext_load();

    QString error;
    const auto d = n_definicion_de_reporte::cargar(QStringLiteral("wr_libro_mayor_con_acumulado"), &error);
    if (!d) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // One engine set-up for the run: each size gets its own database beside the other.
    QTemporaryDir dir;
    if (!entorno_en(dir, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // A quarter and the whole, smaller first: 250,000 and 1,000,000 for a million lines.
    const std::vector<std::int64_t> tamanos = {opciones.lineas / 4, opciones.lineas};
    bool bien = true;
    for (const std::int64_t lineas : tamanos) {
        std::printf("mayor de %lld líneas, mediana de %d rondas:\n", static_cast<long long>(lineas), opciones.rondas);
        std::fflush(stdout);
        Medida m;
        if (!medir(*d, dir, lineas, opciones.rondas, m, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // elapsed() counts whole milliseconds, so a tiny book can give a cursor median of 0; the
        // floor avoids dividing by it. Cursor 2.00 s, engine 2.30 s and 5.00 s with pages give
        // 1.15 and 2.50, within both goals.
        const double r1 = m.motor / std::max(m.cursor, 1e-6);
        const double r2 = m.motor_y_paginas / std::max(m.cursor, 1e-6);
        std::printf("  %d filas, %d páginas; cursor %.2f s, motor %.2f s (%.2f×, meta ≤ 1.2), motor y páginas %.2f s "
                    "(%.2f×, meta ≤ 3)\n",
                    m.filas, m.paginas, m.cursor, m.motor, r1, m.motor_y_paginas, r2);
        std::fflush(stdout);
        // A missed goal sticks but doesn't stop the run, so the larger size is still measured.
        bien = bien && r1 <= 1.2 && r2 <= 3;
    }
    // 2 means measured but over a goal; 1 is kept for runs that failed.
    return bien ? 0 : 2;
}
