// Backup and restore of the generated books through the backup and restore windows against plain
// gbak started by hand, in the same run and on the same database. Each round runs both,
// alternating which goes first; the medians are reported. Goal: ratio at most 1.1 for each.
//
//   bench_backup_firebird [--anos N] [--lineas N] [--rondas N] [--base archivo.fdb]
//
// Without --base it generates a company of N years and N lines (5 and 1,000,000) in a temporary
// embedded database; with --base it uses that file (generating into it when it does not exist).

#include "OpcionesDeLibros.h"
#include "app/globals.h"
#include "backup/w_backup_firebird.h"
#include "backup/w_restore_firebird.h"
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "platform/Paths.h"
#include "quarzext.h"
#include "schema/GeneradorDeLibros.h"
#include "schema/f_revisar_base_de_datos.h"
#include "win/Responder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Presses OK on every box and keeps its text.
class Usuario : public rt::Responder {
public:
    QString ultimo;
    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        ultimo = r.text;
        return 1;
    }
    bool answer_response_window(const rt::ResponseRequest&) override { return true; }
    void drive(rt::Window&) override {}
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double medir(const std::function<bool()>& trabajo)
{
    QElapsedTimer t;
    t.start();
    if (!trabajo()) {
        std::fprintf(stderr, "una corrida falló\n");
        std::exit(1);
    }
    return t.elapsed() / 1000.0;
}

bool gbak(const QStringList& argumentos)
{
    QProcess p;
    p.setProcessEnvironment(rt::FirebirdEnvironment::tool_environment());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral("/usr/bin/gbak"), argumentos);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Both ways `rondas` times, alternating; prints the medians and their ratio.
void comparar(const char* nombre, int rondas, const std::function<bool(int)>& ventana, const std::function<bool(int)>& simple)
{
    std::vector<double> t_ventana, t_simple;
    for (int i = 0; i < rondas; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool ventana_ahora = (k == 0) == (i % 2 == 0);
            if (ventana_ahora)
                t_ventana.push_back(medir([&] { return ventana(i); }));
            else
                t_simple.push_back(medir([&] { return simple(i); }));
        }
    }
    const double v = mediana(t_ventana), s = mediana(t_simple);
    std::printf("%s: window %.2f s, plain gbak %.2f s, ratio %.3f (goal <= 1.1)\n", nombre, v, s, v / s);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [anos, lineas, rondas, base] = OpcionesDeLibros::leer(app.arguments(), 3);

    QTemporaryDir dir;
    QString error;
    rt::Paths::set_data_dir(dir.filePath(QStringLiteral("data")));
    rt::Paths::set_config_dir(dir.filePath(QStringLiteral("config")));
    if (!rt::FirebirdEnvironment::prepare(rt::Paths::data_dir(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    rt::Application runtime;
    quarzext_load();
    Usuario usuario;
    rt::Responder::install(&usuario);
    qz::gs_usuario = QStringLiteral("admin");

    const QString path = base.isEmpty() ? dir.filePath(QStringLiteral("bench.fdb")) : base;
    if (!QFileInfo::exists(path)) {
        rt::Transaction tr;
        tr.database = path;
        qz::GeneradorDeLibros::Opciones o;
        o.anos = anos;
        o.lineas = lineas;
        if (!rt::Transaction::create_database(path, &error) || tr.connect() != 0 || !qz::aplicar_migraciones(tr, -1, &error) ||
            !qz::GeneradorDeLibros::generar(tr, o, &error) || tr.commit() != 0) {
            std::fprintf(stderr, "%s %s\n", qPrintable(error), qPrintable(tr.sql_err_text()));
            return 1;
        }
        tr.disconnect();
    }
    // The program holds its database open, as it does while the user backs it up.
    rt::Transaction programa;
    programa.database = path;
    if (programa.connect() != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(programa.sql_err_text()));
        return 1;
    }
    const QString copias = dir.filePath(QStringLiteral("copias"));
    QDir().mkpath(copias);
    const auto archivo = [&](const char* como, int i, const char* ext) {
        return copias + QStringLiteral("/%1_%2.%3").arg(QString::fromLatin1(como)).arg(i).arg(QString::fromLatin1(ext));
    };

    auto* b = dynamic_cast<w_backup_firebird*>(rt::Window::open(QStringLiteral("w_backup_firebird")));
    if (!b) {
        std::fprintf(stderr, "no abrió la ventana de backup\n");
        return 1;
    }
    b->dw_1()->set_item(1, u"database", path);
    b->dw_1()->set_item(1, u"directorio", copias);
    comparar(
        "backup", rondas,
        [&](int i) {
            b->dw_1()->set_item(1, u"archivo", QFileInfo(archivo("ventana", i, "fbk")).fileName());
            b->boton_ejecutar()->click();
            return usuario.ultimo == u"Terminado completamente!";
        },
        [&](int i) { return gbak({"-b", "-v", "-t", "-user", "SYSDBA", path, archivo("simple", i, "fbk")}); });
    b->close();

    auto* r = dynamic_cast<w_restore_firebird*>(rt::Window::open(QStringLiteral("w_restore_firebird")));
    if (!r) {
        std::fprintf(stderr, "no abrió la ventana de restauración\n");
        return 1;
    }
    const QString copia = archivo("simple", 0, "fbk");
    r->dw_1()->set_item(1, u"backup", copia);
    r->dw_1()->set_item(1, u"directorio", copias);
    comparar(
        "restore", rondas,
        [&](int i) {
            const QString nueva = archivo("restaurada_ventana", i, "fdb");
            r->dw_1()->set_item(1, u"archivo", QFileInfo(nueva).fileName());
            r->boton_ejecutar()->click();
            const bool bien = usuario.ultimo.startsWith(QStringLiteral("Terminado completamente."));
            QFile::remove(nueva);
            return bien;
        },
        [&](int i) {
            const QString nueva = archivo("restaurada_simple", i, "fdb");
            const bool bien = gbak({"-c", "-v", "-user", "SYSDBA", copia, nueva});
            QFile::remove(nueva);
            return bien;
        });
    r->close();
    rt::Application::process_posted();
    programa.disconnect();
    return 0;
}
