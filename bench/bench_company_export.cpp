// Company export and import of the generated books against gbak on the same database, in the
// same run: the export (rows streamed to a compressed file) against `gbak -b` piped through
// `gzip -6`, and the import of that file into a fresh database of the same schema against
// `gbak -c` of that backup (read back through `gzip -d`), and once more into a database whose
// forced writes are off, as gbak -c writes its own. Each side runs in a process of its
// own, so that its time and its peak memory (the process's largest resident set, pipelines
// included) are its alone; the medians of --rondas rounds are reported.
// Goals: export at most 2x gbak+gzip with a peak under 300 MB; import at most 2x gbak -c.
//
//   bench_company_export [--anos N] [--lineas N] [--rondas N] [--base archivo.fdb]
//
// Each step also runs alone, for a profiler: `--paso nueva` makes an empty database of the
// schema, `--paso exportar` and `--paso importar` the two steps measured (all take --datos, the
// folder of the engine's configuration, and --base; the last two --archivo, and the export
// --empresa).
//
// Without --base it generates a company of --anos years and --lineas lines (5 and 1,000,000;
// about four minutes at a million) in a temporary embedded database; with --base it uses that
// file, generating into it when it does not exist.

#include "OpcionesDeLibros.h"
#include "companydata/ArchivoDeEmpresa.h"
#include "companydata/CopiaDeEmpresa.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "libros_de_banco.h"
#include "schema/qz_estadisticas_de_indices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool falla(const QString& texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    return false;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Corrida {
    double segundos = 0;
    double pico_mb = 0; // largest resident set of the process and the children it waited for
    double cpu = 0;     // user + system seconds, the same; the fair figure on a busy machine
};

// Runs a program to its end; nothing when it could not start or did not end well.
std::optional<Corrida> correr(const QStringList& argumentos, const QStringList& entorno)
{
    std::vector<std::string> textos;
    for (const QString& a : argumentos)
        textos.push_back(a.toStdString());
    std::vector<std::string> variables;
    for (const QString& v : entorno)
        variables.push_back(v.toStdString());
    std::vector<char*> argv, envp;
    for (std::string& t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        falla(QStringLiteral("no pude ejecutar %1").arg(argumentos.first()));
        return std::nullopt;
    }
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        falla(QStringLiteral("falló: %1").arg(argumentos.join(u' ')));
        return std::nullopt;
    }
    const auto segundos = [](const timeval& v) { return double(v.tv_sec) + v.tv_usec / 1e6; };
    return Corrida{t.nsecsElapsed() / 1e9, uso.ru_maxrss / 1024.0, segundos(uso.ru_utime) + segundos(uso.ru_stime)};
}

QStringList entorno_actual()
{
    QStringList e;
    for (char** v = environ; *v; ++v)
        e.append(QString::fromLocal8Bit(*v));
    return e;
}

QString comillas(const QString& s) { return QLatin1Char('\'') + QString(s).replace(u'\'', QStringLiteral("'\\''")) + QLatin1Char('\''); }

bool base_nueva(const QString& path, QString& error)
{
    rt::Transaction tr;
    tr.database = path;
    if (!rt::Transaction::create_database(path, &error) || tr.connect() != 0 || !qz::aplicar_migraciones(tr, -1, &error)
        || tr.commit() != 0)
        return falla(error + tr.sql_err_text());
    tr.disconnect();
    return true;
}

// The two steps measured in a process of their own.
int paso(const QStringList& args)
{
    const auto valor = [&](const char* nombre) {
        const qsizetype i = args.indexOf(QString::fromLatin1(nombre));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    QString error;
    if (!rt::FirebirdEnvironment::prepare(valor("--datos"), &error))
        return falla(error) ? 0 : 1;
    if (valor("--paso") == u"nueva") // an empty database of the schema, to import into by hand
        return base_nueva(valor("--base"), error) ? 0 : 1;
    rt::Transaction tr;
    tr.database = valor("--base");
    if (tr.connect() != 0)
        return falla(tr.sql_err_text()) ? 0 : 1;
    const QString archivo = valor("--archivo");
    if (valor("--paso") == u"exportar") {
        QSaveFile salida(archivo);
        if (!salida.open(QIODevice::WriteOnly))
            return falla(salida.errorString()) ? 0 : 1;
        qz::ArchivoDeEmpresa::Escritor escritor(salida, qz::ArchivoDeEmpresa::Forma::Comprimida);
        if (!qz::CopiaDeEmpresa::exportar(tr, valor("--empresa"), escritor, &error) || !salida.commit())
            return falla(error + salida.errorString()) ? 0 : 1;
        tr.rollback();
    } else {
        // As "Importar" does: the indexes' statistics taken after the commit.
        if (!qz::CopiaDeEmpresa::importar(tr, archivo, &error) || tr.commit() != 0 || !qz_estadisticas_de_indices(tr, &error)
            || tr.commit() != 0)
            return falla(error + tr.sql_err_text()) ? 0 : 1;
    }
    tr.disconnect();
    return 0;
}

void informar(const char* que, const std::vector<Corrida>& nuestro, const std::vector<Corrida>& gbak, const char* con_que,
              double meta_de_memoria)
{
    std::vector<double> t1, t2, m1, m2, c1, c2;
    for (const Corrida& c : nuestro) {
        t1.push_back(c.segundos);
        m1.push_back(c.pico_mb);
        c1.push_back(c.cpu);
    }
    for (const Corrida& c : gbak) {
        t2.push_back(c.segundos);
        m2.push_back(c.pico_mb);
        c2.push_back(c.cpu);
    }
    const double ratio = mediana(t1) / mediana(t2);
    std::printf("%s: %.2f s, peak %.0f MB; %s %.2f s, peak %.0f MB; ratio %.2f (goal <= 2: %s)", que, mediana(t1), mediana(m1),
                con_que, mediana(t2), mediana(m2), ratio, ratio <= 2 ? "met" : "missed");
    if (meta_de_memoria > 0)
        std::printf("; peak goal < %.0f MB: %s", meta_de_memoria, mediana(m1) < meta_de_memoria ? "met" : "missed");
    std::printf("; cpu %.2f s vs %.2f s, ratio %.2f\n", mediana(c1), mediana(c2), mediana(c1) / mediana(c2));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--paso")))
        return paso(args);

    const auto [anos, lineas, rondas, base] = OpcionesDeLibros::leer(args, 3);
    QTemporaryDir dir;
    QString error;
    const QString datos = dir.filePath(QStringLiteral("datos"));
    if (!rt::FirebirdEnvironment::prepare(datos, &error))
        return falla(error) ? 0 : 1;
    const QString path = base.isEmpty() ? dir.filePath(QStringLiteral("bench.fdb")) : base;
    QString empresa;
    {
        rt::Transaction tr;
        tr.database = path;
        if (!QFileInfo::exists(path)) {
            qz::GeneradorDeLibros::Resultado r;
            if (!rt::Transaction::create_database(path, &error) || tr.connect() != 0)
                return falla(error + tr.sql_err_text()) ? 0 : 1;
            const std::optional<double> segundos = libros_de_banco(tr, anos, lineas, r, error);
            if (!segundos)
                return falla(error) ? 0 : 1;
            std::printf("generated %lld lines in %.1f s\n", static_cast<long long>(r.lineas), *segundos);
        } else if (tr.connect() != 0) {
            return falla(tr.sql_err_text()) ? 0 : 1;
        }
        // The company with the most lines.
        std::int64_t n = 0;
        if (tr.select_into(QStringLiteral("SELECT FIRST 1 idf_empresa, COUNT(*) FROM detalles_de_documentos GROUP BY 1 ORDER BY 2 DESC"),
                           {}, {empresa, n})
            != 0)
            return falla(tr.sql_err_text()) ? 0 : 1;
        std::printf("company %s: %lld lines, database %.0f MB\n", qPrintable(empresa), static_cast<long long>(n),
                    QFileInfo(path).size() / 1048576.0);
        tr.rollback();
        tr.disconnect();
    }

    const QString yo = QCoreApplication::applicationFilePath();
    const QStringList propio = entorno_actual();
    QStringList herramientas = rt::FirebirdEnvironment::tool_environment().toStringList();
    const QString exportado = dir.filePath(QStringLiteral("empresa.qzp"));
    const QString copia = dir.filePath(QStringLiteral("copia.fbk.gz"));
    const QString nueva = dir.filePath(QStringLiteral("nueva.fdb"));
    const auto sh = [](const QString& orden) { return QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), orden}; };
    std::vector<Corrida> exportar, respaldar, importar, importar_sin_esperar, restaurar;
    for (int i = 0; i < rondas; ++i) {
        const auto e = correr({yo, QStringLiteral("--paso"), QStringLiteral("exportar"), QStringLiteral("--datos"), datos,
                               QStringLiteral("--base"), path, QStringLiteral("--archivo"), exportado, QStringLiteral("--empresa"),
                               empresa},
                              propio);
        const auto b = correr(sh(QStringLiteral("gbak -b -user SYSDBA %1 stdout | gzip -6 > %2").arg(comillas(path), comillas(copia))),
                              herramientas);
        if (!e || !b || !base_nueva(nueva, error))
            return 1;
        const auto im = correr({yo, QStringLiteral("--paso"), QStringLiteral("importar"), QStringLiteral("--datos"), datos,
                                QStringLiteral("--base"), nueva, QStringLiteral("--archivo"), exportado},
                               propio);
        QFile::remove(nueva);
        // gbak -c writes its new database without waiting for the disk on each page; the
        // import writes into a live one that does. The same import on such a database shows
        // what of the difference is the disk's.
        if (!base_nueva(nueva, error)
            || !correr(sh(QStringLiteral("gfix -write async -user SYSDBA %1").arg(comillas(nueva))), herramientas))
            return 1;
        const auto ia = correr({yo, QStringLiteral("--paso"), QStringLiteral("importar"), QStringLiteral("--datos"), datos,
                                QStringLiteral("--base"), nueva, QStringLiteral("--archivo"), exportado},
                               propio);
        QFile::remove(nueva);
        const auto c = correr(sh(QStringLiteral("gzip -dc %1 | gbak -c -user SYSDBA stdin %2").arg(comillas(copia), comillas(nueva))),
                              herramientas);
        QFile::remove(nueva);
        if (!im || !ia || !c)
            return 1;
        importar_sin_esperar.push_back(*ia);
        exportar.push_back(*e);
        respaldar.push_back(*b);
        importar.push_back(*im);
        restaurar.push_back(*c);
    }
    std::printf("files: export %.1f MB, gbak+gzip %.1f MB; median of %d\n", QFileInfo(exportado).size() / 1048576.0,
                QFileInfo(copia).size() / 1048576.0, rondas);
    informar("export", exportar, respaldar, "gbak -b | gzip -6", 300);
    informar("import", importar, restaurar, "gzip -d | gbak -c", 0);
    informar("import, forced writes off as gbak -c has them", importar_sin_esperar, restaurar, "gzip -d | gbak -c", 0);
    return 0;
}
