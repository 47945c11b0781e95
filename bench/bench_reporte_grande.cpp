// The account-movement report of a level-1 account over a generated year of many lines
// (1,000,000 by default): the time until its first page is painted while the rows still
// arrive, the time of the whole retrieve, the longest time the program went without running
// its timer meanwhile (against the query's first row read on the program's own thread, as
// a retrieve once did), that a cancel leaves the report empty soon after it is asked, and that
// the pages counted by the report's expressions are the pages laid out.
//
//   bench_reporte_grande [--anos N] [--lineas N] [--base archivo.fdb]
#include "OpcionesDeLibros.h"
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"
#include "dw/view/DataWindow.h"
#include "latido.h"
#include "libros_de_banco.h"
#include "quarzext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>


int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    rt::Application runtime;
    quarzext_load();

    QTemporaryDir dir;
    rt::Transaction tr;
    if (!abrir_o_generar_un_ano(tr, dir, app.arguments(), QStringLiteral("grande.fdb")))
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

    // Before: the query opened and its first row read on the program's own thread.
    {
        QString sql, error;
        rt::Args valores;
        rt::DwRetriever::bind_arguments(dw.definition(), argumentos, &sql, &valores, &error);
        rt::Statement consulta(tr, sql);
        QList<rt::Value> fila;
        Latido latido;
        QElapsedTimer t;
        t.start();
        if (consulta.open(valores) == 0)
            consulta.fetch(fila);
        const double primera = t.elapsed() / 1000.0;
        const qint64 hueco = latido.hueco();
        if (consulta.is_open())
            consulta.close();
        std::printf("antes (la consulta abierta en el hilo del programa): primera fila a los %.2f s, %lld ms sin "
                    "atender el reloj\n",
                    primera, static_cast<long long>(hueco));
    }

    // The user's cancel a while after the progress shows.
    {
        Latido latido;
        QElapsedTimer t;
        qint64 pedida = -1;
        QTimer::singleShot(1500, [&] {
            pedida = t.elapsed();
            dw.db_cancel();
        });
        t.start();
        const int cancelada = dw.retrieve(argumentos);
        std::printf("cancelada: respuesta %d, %d filas quedan, terminó %lld ms después de pedida; %d latidos, "
                    "%lld ms el mayor hueco entre dos\n",
                    cancelada, dw.row_count(), static_cast<long long>(t.elapsed() - pedida), latido.latidos,
                    static_cast<long long>(latido.hueco()));
        if (cancelada >= 0)
            return 1;
    }

    Latido latido;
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
    std::printf("completa: %d filas en %.2f s, %d latidos, %lld ms el mayor hueco entre dos; %s páginas por la "
                "expresión, %d páginas en la vista previa%s\n",
                filas, completa, latido.latidos, static_cast<long long>(latido.hueco()), qPrintable(paginas),
                dw.page_count(), paginas.toInt() == dw.page_count() ? "" : " (NO COINCIDEN)");
    dw.canvas()->hide();
    return filas > 0 && paginas.toInt() == dw.page_count() ? 0 : 1;
}
