// The SQL of the book reports (ledger, journal, trial balance) over generated books, against
// the raw fetch of every document line (the client library's cursor, as fetch_lines reads
// them) in the same run: the first row and all rows through a plain cursor, and all rows
// through the report engine's retrieve (no page layout). Medians of the rounds, each round
// alternating the order. Goals: all rows of each report at most 1.5 times the raw fetch.
//
//   bench_sql_de_reportes [--lineas N] [--anos N] [--rondas N] [--base archivo.fdb]
//                         [--sql clase=archivo.sql ...] [--tambien clase=archivo.sql ...]
//                         [--solo clase,...] [--volcar carpeta]
//
// --sql runs a class with another SQL text (to try one), --tambien runs it besides the class's
// own in the same rounds (to compare two texts in one run); the row count and a digest of every
// value in order are printed, so two texts can be compared; --volcar writes each report's rows
// to <carpeta>/<clase>.tsv.
// variantes_del_mayor/ holds ledger texts that measure what each part of its cost is (e.g.
// --tambien wr_libro_mayor_con_acumulado=bench/variantes_del_mayor/sin_orden.sql).
#include "OpcionesDeLibros.h"
#include "core/Application.h"
#include "db/Statement.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "lectura_cruda.h"
#include "libros_de_banco.h"
#include "quarzext.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/n_generador_de_reporte.h"
#include "reports/wr_definido.h"
#include "valores_de_libros.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Reporte {
    n_definicion_de_reporte d;
    rt::Args args;
    QString sql; // bound: "?" markers
    rt::Args posicionales;
    std::vector<double> primera, cursor, motor;
    int filas = 0;
    QByteArray huella;
};

// First row and all rows through a plain cursor; the rows are kept as the engine keeps them.
QString g_volcar;

bool por_cursor(rt::Transaction& tr, Reporte& r, QString& error)
{
    QElapsedTimer t;
    t.start();
    rt::Statement st(tr, r.sql);
    if (st.open(r.posicionales) != 0) {
        error = r.d.clase + QStringLiteral(": ") + tr.sql_err_text();
        return false;
    }
    std::vector<QList<rt::Value>> filas;
    QList<rt::Value> fila;
    QCryptographicHash h(QCryptographicHash::Sha1);
    while (st.fetch(fila) == 0) {
        if (filas.empty())
            r.primera.push_back(t.nsecsElapsed() / 1e9);
        filas.push_back(fila);
    }
    if (tr.sql_code() != 100) {
        error = r.d.clase + QStringLiteral(": ") + tr.sql_err_text();
        return false;
    }
    r.cursor.push_back(t.nsecsElapsed() / 1e9);
    QFile volcado(g_volcar + u'/' + r.d.clase + QStringLiteral(".tsv"));
    if (!g_volcar.isEmpty())
        volcado.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const auto& f : filas) {
        QStringList textos;
        for (const rt::Value& v : f) {
            h.addData(v.to_string().toUtf8().append('\x1f'));
            textos << v.to_string();
        }
        if (volcado.isOpen())
            volcado.write(textos.join(u'\t').toUtf8().append('\n'));
    }
    r.filas = int(filas.size());
    r.huella = h.result().toHex().left(12);
    return true;
}

bool por_motor(rt::Transaction& tr, Reporte& r, QString& error)
{
    QElapsedTimer t;
    t.start();
    rt::DataStore ds;
    auto def = r.d.cruzado || r.d.secciones ? n_generador_de_reporte::generar_origen(r.d, &error)
                           : n_generador_de_reporte::generar(r.d, {}, {}, &error);
    if (!def)
        return false;
    ds.create(def);
    ds.set_trans_object(&tr);
    const int n = ds.retrieve(r.args);
    if (n != r.filas) {
        error = QStringLiteral("%1: el motor trajo %2 filas y el cursor %3").arg(r.d.clase).arg(n).arg(r.filas);
        return false;
    }
    r.motor.push_back(t.nsecsElapsed() / 1e9);
    // Once: the engine's rows must be the cursor's, value by value (a reader in code stands
    // for some SQL texts).
    if (r.motor.size() == 1) {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (int fila = 1; fila <= n; ++fila)
            for (int c = 1; c <= def->column_count(); ++c)
                h.addData(ds.get_item(fila, QStringLiteral("#%1").arg(c)).to_string().toUtf8().append('\x1f'));
        if (h.result().toHex().left(12) != r.huella) {
            error = QStringLiteral("%1: las filas del motor no son las del cursor").arg(r.d.clase);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    OpcionesDeLibros opciones = OpcionesDeLibros::leer(app.arguments(), 3);
    if (!app.arguments().contains(QStringLiteral("--anos")))
        opciones.anos = 1;
    rt::Application runtime;
    quarzext_load();

    QStringList clases = {QStringLiteral("wr_libro_mayor_con_acumulado"), QStringLiteral("wr_libro_diario_V190124"),
                          QStringLiteral("wr_balance_de_saldos")};
    QHash<QString, QString> otros_sql;
    QList<QPair<QString, QString>> tambien;
    const QStringList a = app.arguments();
    for (qsizetype i = 1; i + 1 < a.size(); ++i) {
        if (a[i] == u"--sql") {
            const QString par = a[i + 1];
            QFile f(par.section(u'=', 1));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(par.section(u'=', 1)));
                return 1;
            }
            otros_sql.insert(par.section(u'=', 0, 0), QString::fromUtf8(f.readAll()).trimmed());
        } else if (a[i] == u"--tambien") {
            QFile f(a[i + 1].section(u'=', 1));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "no se puede leer %s\n", qPrintable(a[i + 1].section(u'=', 1)));
                return 1;
            }
            tambien << qMakePair(a[i + 1].section(u'=', 0, 0), QString::fromUtf8(f.readAll()).trimmed());
        } else if (a[i] == u"--volcar") {
            g_volcar = a[i + 1];
        } else if (a[i] == u"--solo") {
            clases = a[i + 1].split(u',');
        }
    }

    QTemporaryDir dir;
    rt::Transaction tr;
    if (!abrir_o_generar_libros(tr, dir, opciones, QStringLiteral("reportes.fdb")))
        return 1;
    rt::Value empresa;
    QHash<QString, rt::Value> valores = valores_de_libros(tr, empresa);
    // The reports of a fiscal year read the year of the last period; the cash flow, every bank.
    tr.select_into(QStringLiteral("SELECT idf_periodo_anual FROM periodos_mensuales WHERE id_periodo_mensual = ?"),
                   {valores.value(QStringLiteral("periodo_final"))}, {valores[QStringLiteral("ano")]});
    valores.insert(QStringLiteral("cuentabancaria"), rt::Value()); // every bank account

    std::vector<Reporte> reportes;
    QString error;
    QList<QPair<QString, QString>> corridas; // class, and another SQL text or none
    for (const QString& clase : clases)
        corridas << qMakePair(clase, otros_sql.value(clase));
    corridas += tambien;
    for (const auto& [clase, otro] : corridas) {
        auto d = n_definicion_de_reporte::cargar(clase, &error);
        if (!d) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        if (!otro.isEmpty())
            d->sql = otro;
        if (tambien.contains(qMakePair(clase, otro)))
            d->clase += QStringLiteral(" (otro)");
        Reporte r;
        r.d = *d;
        // The chart of one account reads the first level-1 account's branch.
        QHash<QString, rt::Value> suyos = valores;
        if (d->cuentas.contains(QStringLiteral("cuenta_inicial")))
            tr.select_into(QStringLiteral("SELECT MIN(cuenta) FROM cuentas_contables WHERE idf_empresa = ? AND nivel = 1"),
                           {empresa}, {suyos[QStringLiteral("cuenta_inicial")]});
        r.args = wr_definido::argumentos(r.d, suyos, QStringLiteral("P"));
        // A cross tab's or a statement's SELECT is its source's; the layout turns it.
        auto def = r.d.cruzado || r.d.secciones ? n_generador_de_reporte::generar_origen(r.d, &error)
                               : n_generador_de_reporte::generar(r.d, {}, {}, &error);
        if (!def || !rt::DwRetriever::bind_arguments(*def, r.args, &r.sql, &r.posicionales, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(clase), qPrintable(error));
            return 1;
        }
        reportes.push_back(std::move(r));
    }

    std::vector<double> cruda;
    SumaCruda suma;
    for (int ronda = 0; ronda < opciones.rondas; ++ronda) {
        // Each round in another order, the raw fetch among them.
        const int n = int(reportes.size()) + 1;
        for (int k = 0; k < n; ++k) {
            const int i = (k + ronda) % n;
            bool bien = true;
            if (i == int(reportes.size())) {
                QElapsedTimer t;
                t.start();
                suma = lectura_cruda(tr);
                cruda.push_back(t.nsecsElapsed() / 1e9);
            } else {
                bien = por_cursor(tr, reportes[i], error);
                tr.commit();
                bien = bien && por_motor(tr, reportes[i], error);
            }
            tr.commit();
            if (!bien) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
        }
    }
    const double base = mediana(cruda);
    std::printf("%lld líneas; lectura cruda de todas (cursor del cliente): %.3f s; mediana de %d rondas\n",
                static_cast<long long>(suma.filas), base, opciones.rondas);
    std::printf("%-32s %9s %10s %10s %8s %10s %8s  %s\n", "reporte", "filas", "1.ª fila", "cursor", "× cruda", "motor",
                "× cruda", "huella");
    bool bien = true;
    for (const Reporte& r : reportes) {
        const double c = mediana(r.cursor), m = mediana(r.motor);
        std::printf("%-32s %9d %9.3fs %9.3fs %7.2f× %9.3fs %7.2f×  %s\n", qPrintable(r.d.clase), r.filas,
                    mediana(r.primera), c, c / std::max(base, 1e-6), m, m / std::max(base, 1e-6), r.huella.constData());
        bien = bien && c <= 1.5 * base;
    }
    std::fflush(stdout);
    tr.disconnect();
    return bien ? 0 : 2;
}
