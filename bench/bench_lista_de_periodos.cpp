// The period list of the report parameter form (every monthly period with its count of
// documents) on a generated company of many lines (1,000,000 over 5 years by default): the
// time of one retrieval, against the same periods listed without their counts.
//
//   bench_lista_de_periodos [--anos N] [--lineas N] [--rondas N] [--base archivo.fdb]
#include "OpcionesDeLibros.h"
#include "core/Application.h"
#include "db/FirebirdEnvironment.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "libros_de_banco.h"
#include "quarzext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto opciones = OpcionesDeLibros::leer(app.arguments(), 5);
    rt::Application runtime;
    quarzext_load();

    QTemporaryDir dir;
    rt::Transaction tr;
    if (!abrir_o_generar_libros(tr, dir, opciones, QStringLiteral("periodos.fdb")))
        return 1;
    QString empresa;
    tr.select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa});

    double lista = 1e9, base = 1e9;
    int filas = 0;
    for (int i = 0; i < opciones.rondas; ++i) {
        rt::DataStore ds;
        ds.set_dataobject(QStringLiteral("d_parametros_periodos"));
        ds.set_trans_object(&tr);
        QElapsedTimer t;
        t.start();
        filas = ds.retrieve({empresa});
        lista = std::min(lista, t.nsecsElapsed() / 1e6);

        t.restart();
        rt::Statement s(tr, QStringLiteral("SELECT p.id_periodo_mensual, p.nombre, p.correlativo, a.ano_fiscal_legal FROM periodos_mensuales p "
                                           "JOIN periodos_anuales a ON a.id_periodo_anual = p.idf_periodo_anual "
                                           "WHERE p.idf_empresa = ? ORDER BY a.ano DESC, p.correlativo"));
        QList<rt::Value> fila;
        if (s.open({empresa}) == 0)
            while (s.fetch(fila) == 0) {
            }
        base = std::min(base, t.nsecsElapsed() / 1e6);
    }
    std::printf("lista de períodos: %d filas en %.1f ms; sin los conteos %.1f ms (la mejor de %d rondas)\n", filas, lista, base,
                opciones.rondas);
    if (!opciones.base.isEmpty())
        std::printf("el plan: isql-fb con SET PLANONLY sobre %s\n", qPrintable(opciones.base));
    return 0;
}
