// Company choice: the checks the frame runs when a company is chosen, on generated books of
// each size asked for, against the same checks on an empty company of the same database (the
// statements' bare cost). Each size gets a temporary embedded database of its own, one company
// of N lines over --anos years and one without documents; the medians of --rondas rounds are
// reported. Goals: at most 0.5 s at 1,000,000 lines, and flat from the smallest size up.
//
//   bench_company_choice [--lineas 100000,1000000] [--anos 5] [--rondas 5]

#include "app/globals.h"
#include "app/n_revision_de_empresa.h"
#include "db/DataSources.h"
#include "db/FirebirdEnvironment.h"
#include "libros_de_banco.h"
#include "services/n_administrador_de_conexiones.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes its own copy, so sorting leaves the caller's rounds in order. The list must not be empty.
// With an even count it gives the upper of the two middle values: for 4 rounds, index 2, the third
// smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The result is false whatever the text, so a bool function can report and fail in one return; in
// main the same false selects exit status 1.
bool falla(const QString& texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    return false;
}

// Times are in seconds. The line count is the one the generator reports, which is what gets
// printed, not the number asked for.
struct Medida {
    QStringList por_revision; // each check's median on the books
    std::int64_t lineas = 0;
    double generacion = 0;
    double con_libros = 0;
    double vacia = 0;
};

bool medir(const QString& carpeta, std::int64_t lineas, int anos, int rondas, Medida& m)
{
    const QString nombre = QStringLiteral("bench%1").arg(lineas);
    const QString path = QDir(carpeta).filePath(nombre + QStringLiteral(".fdb"));
    QString error;
    if (!rt::Transaction::create_database(path, &error))
        return falla(error);
    // Only the two company ids outlive this block: the connection that fills the database is
    // closed before the measured one is opened through the data source.
    QString con_libros, vacia;
    {
        rt::Transaction tr;
        tr.database = path;
        if (tr.connect() != 0)
            return falla(tr.sql_err_text());
        qz::GeneradorDeLibros::Resultado r;
        const std::optional<double> segundos = libros_de_banco(tr, anos, lineas, r, error);
        if (!segundos)
            return falla(error);
        // Taken now because r is used again for the empty company below, which would replace both
        // the line count and the id.
        m.generacion = *segundos;
        m.lineas = r.lineas;
        con_libros = r.id_empresa;
        qz::GeneradorDeLibros::Opciones o;
        o.nombre = QStringLiteral("Empresa Vacía, S.A.");
        o.nit = QStringLiteral("7654321-0");
        o.anos = 1;
        o.lineas = 0;
        // The commit is what lets the other connection, opened further down, see this company.
        if (!qz::GeneradorDeLibros::generar(tr, o, &error, &r) || tr.commit() != 0)
            return falla(error + tr.sql_err_text());
        vacia = r.id_empresa;
        tr.disconnect();
    }
    // The entry carries the same name that the DSN in the connection string asks for, so it has to
    // be written before connecting.
    if (!rt::DataSources::write({nombre, path, QStringLiteral("SYSDBA"), {}, {}}))
        return falla(QStringLiteral("No se pudo escribir el origen de datos"));
    n_administrador_de_conexiones conexion;
    if (conexion.of_conectar_dbparm(QStringLiteral("ConnectString='DSN=%1'").arg(nombre)) != 1)
        return falla(conexion.of_get_mensaje());
    // The checks are not handed a connection. This global points at a local object, so it is
    // cleared again before the function ends.
    qz::gn_conexion = &conexion;
    qz::gs_mascara_cuenta = QStringLiteral("#.#.##.##.###");
    std::vector<double> t_libros, t_vacia;
    for (int i = 0; i < rondas; ++i) {
        // Both companies are timed in every round, one right after the other, so a slow spell of
        // the machine tends to weigh on both medians.
        for (const QString& empresa : {con_libros, vacia}) {
            QElapsedTimer t;
            t.start();
            n_revision_de_empresa::revisar(empresa, n_revision_de_empresa::del_marco());
            (empresa == vacia ? t_vacia : t_libros).push_back(t.nsecsElapsed() / 1e9);
        }
        // Outside both timers, so ending the round's transaction is not counted.
        conexion.of_get_transaccion()->commit();
    }
    // A second pass times each check alone, on the books only. Its medians need not add up to the
    // whole choice measured above.
    for (const n_revision_de_empresa::Revision& r : n_revision_de_empresa::del_marco()) {
        std::vector<double> t_una;
        for (int i = 0; i < rondas; ++i) {
            QElapsedTimer t;
            t.start();
            n_revision_de_empresa::revisar(con_libros, {r});
            t_una.push_back(t.nsecsElapsed() / 1e9);
        }
        m.por_revision.append(QStringLiteral("%1 %2 s").arg(r.funcion).arg(median(t_una), 0, 'f', 4));
    }
    qz::gn_conexion = nullptr;
    conexion.of_desconectar();
    m.con_libros = median(t_libros);
    m.vacia = median(t_vacia);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<std::int64_t> tamanos{100000, 1000000};
    int anos = 5;
    int rondas = 5;
    const QStringList args = app.arguments();
    // Options are read in pairs: a last name without a value is ignored, and an unknown name is
    // skipped along with its value.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--lineas") {
            tamanos.clear();
            // Text that is not a number becomes 0. The sizes keep the order typed, and the closing
            // line takes the first as its base and the last as its goal, so they should be given
            // in ascending order.
            for (const QString& n : args[i + 1].split(u','))
                tamanos.append(n.toLongLong());
        } else if (args[i] == u"--anos") {
            anos = args[i + 1].toInt();
        } else if (args[i] == u"--rondas") {
            // At least one round, since the median needs a value.
            rondas = std::max(1, args[i + 1].toInt());
        }
    }
    QTemporaryDir dir;
    QString error;
    if (!rt::FirebirdEnvironment::prepare(dir.path(), &error))
        return falla(error) ? 0 : 1;
    // Set before the first size is measured, so the entries written for the benchmark go to the
    // temporary folder.
    rt::DataSources::set_file(QDir(dir.path()).filePath(QStringLiteral("odbc.ini")));
    std::vector<Medida> medidas;
    for (std::int64_t n : tamanos) {
        Medida m;
        if (!medir(dir.path(), n, anos, rondas, m))
            return 1;
        std::printf("%lld lines (generated in %.1f s): company choice %.3f s, empty company %.3f s, ratio %.2f, "
                    "median of %d\n",
                    static_cast<long long>(m.lineas), m.generacion, m.con_libros, m.vacia, m.con_libros / m.vacia, rondas);
        std::printf("  %s\n", qPrintable(m.por_revision.join(QStringLiteral("\n  "))));
        std::fflush(stdout);
        medidas.push_back(m);
    }
    // Growth compares the last size with the first: 0.30 s against 0.25 s prints 1.20x, and a
    // single size prints 1.00x. A missed goal is only printed; the exit status stays 0.
    const Medida& mayor = medidas.back();
    std::printf("goal at most 0.5 s at %lld lines: %s; growth from %lld lines: %.2fx (goal: flat)\n",
                static_cast<long long>(mayor.lineas), mayor.con_libros <= 0.5 ? "met" : "missed",
                static_cast<long long>(medidas.front().lineas), mayor.con_libros / medidas.front().con_libros);
    return 0;
}
