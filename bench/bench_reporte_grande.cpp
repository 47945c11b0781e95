// The account-movement report of a level-1 account over a generated year of many lines
// (1,000,000 by default): the time until its first page is painted while the rows still
// arrive, the time of the whole retrieve, that the program keeps running its
// timers while the rows arrive, that a cancel leaves the report empty, and that the pages
// counted by the report's expressions are the pages laid out.
//
//   bench_reporte_grande [--anos N] [--lineas N] [--base archivo.fdb]
#include "OpcionesDeLibros.h"
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "libros_de_banco.h"
#include "quarzext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// When the preview first paints rows of the report, counted from the start of the retrieve.
class PrimeraPagina : public QObject {
public:
    PrimeraPagina(const rt::DataWindow& dw, const QElapsedTimer& reloj) : dw_(dw), reloj_(reloj) {}
    double segundos = -1;
    int filas = 0;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && segundos < 0 && dw_.row_count() > 0) {
            segundos = reloj_.elapsed() / 1000.0;
            filas = dw_.row_count();
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    const rt::DataWindow& dw_;
    const QElapsedTimer& reloj_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    auto opciones = OpcionesDeLibros::leer(app.arguments(), 1);
    if (opciones.anos == 5)
        opciones.anos = 1;
    rt::Application runtime;
    quarzext_load();

    QTemporaryDir dir;
    rt::Transaction tr;
    if (!abrir_o_generar_libros(tr, dir, opciones, QStringLiteral("grande.fdb")))
        return 1;
    rt::Value empresa, desde, hasta;
    tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa});
    tr.select_into(QStringLiteral("SELECT MIN(ano) * 100 + 1, MAX(ano) * 100 + 13 FROM periodos_anuales"), {}, {desde, hasta});
    const rt::Args argumentos = {empresa, QStringLiteral("1"), desde, hasta, rt::Value(), rt::Value()};

    rt::DataWindow dw;
    dw.set_dataobject(QStringLiteral("d_movimiento_una_sola_cuenta"));
    dw.modify(QStringLiteral("DataWindow.Print.Preview=yes"));
    dw.set_trans_object(&tr);
    dw.canvas()->resize(1200, 900);
    dw.canvas()->show();

    // A timer of the program, and the user's cancel a while after the progress shows.
    int latidos = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&] { ++latidos; });
    latido.start(100);
    QTimer::singleShot(1500, [&] { dw.db_cancel(); });
    const int cancelada = dw.retrieve(argumentos);
    std::printf("cancelada: respuesta %d, %d filas quedan, %d latidos del reloj mientras llegaban las filas\n", cancelada,
                dw.row_count(), latidos);

    latidos = 0;
    QElapsedTimer t;
    PrimeraPagina pintada(dw, t);
    dw.canvas()->viewport()->installEventFilter(&pintada);
    t.start();
    const int filas = dw.retrieve(argumentos);
    const double completa = t.elapsed() / 1000.0;
    dw.canvas()->viewport()->removeEventFilter(&pintada);
    const QString paginas = dw.describe(QStringLiteral("Evaluate('pagecount()', 1)"));
    if (pintada.segundos >= 0)
        std::printf("primera página pintada a los %.2f s, con %d filas leídas\n", pintada.segundos, pintada.filas);
    else
        std::printf("primera página: NO se pintó mientras llegaban las filas\n");
    std::printf("completa: %d filas en %.2f s, %d latidos; %s páginas por la expresión, %d páginas en la vista "
                "previa%s\n",
                filas, completa, latidos, qPrintable(paginas), dw.page_count(),
                paginas.toInt() == dw.page_count() ? "" : " (NO COINCIDEN)");
    dw.canvas()->hide();
    return filas > 0 && paginas.toInt() == dw.page_count() && cancelada < 0 ? 0 : 1;
}
