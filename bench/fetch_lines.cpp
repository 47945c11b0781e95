// Fetch of document lines: rt::Statement into rt::Values against a plain loop over the client
// library's cursor, in the same run and on the same data; and the time of the books generator
// that wrote the data.
//
//   fetch_lines [--anos N] [--lineas N] [--rondas N] [--base archivo.fdb]
//
// Without --base it generates a company of N years and N lines (5 and 1,000,000) in a
// temporary embedded database. With --base it reads an existing database (generating into it
// first when it does not exist, and keeping it). Each round runs both loops, alternating which
// goes first; the medians are reported. Goal: ratio at most 1.2.

#include "OpcionesDeLibros.h"
#include "db/FbClient.h"
#include "db/FbStatus.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "lectura_cruda.h"
#include "libros_de_banco.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Suma = SumaCruda;
const char* const k_sql = k_sql_de_lineas;

// Through the runtime: every column becomes an rt::Value, amounts exact Decimals.
Suma por_runtime(rt::Transaction& tr)
{
    Suma s;
    rt::Statement st(tr, QString::fromLatin1(k_sql));
    if (st.open() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(tr.sql_err_text()));
        return s;
    }
    QList<rt::Value> row;
    while (st.fetch(row) == 0) {
        ++s.filas;
        for (int c = 0; c < 3; ++c)
            s.caracteres += row[c].to_string().size();
        s.caracteres += row[3].int_or();
        s.centavos += *row[4].to_decimal()->to_scaled(2) + *row[5].to_decimal()->to_scaled(2);
    }
    if (tr.sql_code() != 100)
        std::fprintf(stderr, "%s\n", qPrintable(tr.sql_err_text()));
    return s;
}

// The client library's cursor and nothing else: raw buffers read in place.
Suma por_cliente(rt::Transaction& tr) { return lectura_cruda(tr); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto [anos, lineas, rondas, base] = OpcionesDeLibros::leer(app.arguments(), 5);

    QTemporaryDir dir;
    QString error;
    if (!rt::FirebirdEnvironment::prepare(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString path = base.isEmpty() ? QDir(dir.path()).filePath(QStringLiteral("bench.fdb")) : base;
    const bool generate = !QFileInfo::exists(path);
    if (generate && !rt::Transaction::create_database(path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    rt::Transaction tr;
    tr.database = path;
    if (tr.connect() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(tr.sql_err_text()));
        return 1;
    }
    if (generate) {
        qz::GeneradorDeLibros::Resultado r;
        const std::optional<double> segundos = libros_de_banco(tr, anos, lineas, r, error);
        if (!segundos) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const double s = *segundos;
        std::printf("generator: %d years, %lld documents, %lld lines in %.2f s (%.0f lines/s)\n", anos,
                    static_cast<long long>(r.documentos), static_cast<long long>(r.lineas), s, r.lineas / s);
    }

    std::vector<double> t_rt, t_fb;
    Suma a, b;
    for (int i = 0; i < rondas; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool runtime_first = i % 2 == 0;
            const bool runtime_now = (k == 0) == runtime_first;
            QElapsedTimer t;
            t.start();
            if (runtime_now)
                a = por_runtime(tr);
            else
                b = por_cliente(tr);
            (runtime_now ? t_rt : t_fb).push_back(t.nsecsElapsed() / 1e9);
        }
        tr.commit();
    }
    if (!(a == b) || a.filas == 0) {
        std::fprintf(stderr, "the two loops disagree: %lld/%lld rows, %lld/%lld cents, %lld/%lld chars\n",
                     static_cast<long long>(a.filas), static_cast<long long>(b.filas), static_cast<long long>(a.centavos),
                     static_cast<long long>(b.centavos), static_cast<long long>(a.caracteres),
                     static_cast<long long>(b.caracteres));
        return 1;
    }
    const double rt_s = median(t_rt);
    const double fb_s = median(t_fb);
    std::printf("fetch of %lld lines, median of %d rounds: rt::Statement into rt::Value %.3f s (%.0f rows/s), "
                "client cursor %.3f s (%.0f rows/s), ratio %.2f (goal <= 1.2)\n",
                static_cast<long long>(a.filas), rondas, rt_s, a.filas / rt_s, fb_s, a.filas / fb_s, rt_s / fb_s);
    return 0;
}
