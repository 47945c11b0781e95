// Started by the closing tests, to be killed at some moment of a closing run: connects through
// the data source it is given, opens the monthly closing window on the company, puts it on the
// period given and closes it, saying "periodo <key>" as each period's transaction begins and
// answering Yes to every question. Arguments: data folder, configuration folder, dbparm,
// company, period.
#include "ProgramaDePrueba.h"
#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "dw/view/DataWindow.h"
#include "sheets/u_boton_imagen.h"
#include "sheets/vo_botones.h"
#include "periods/w_proceso_abrir_cerrar_periodos.h"
#include "win/Window.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    ProgramaDePrueba programa(argc, argv, 5);
    if (programa.fallo())
        return programa.fallo();
    if (const int fallo = programa.conectar(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])))
        return fallo;
    const QString periodo = QString::fromLocal8Bit(argv[5]);

    const rt::FunctionRegistry::Function tomar = rt::FunctionRegistry::instance().find(QStringLiteral("f_tomar_periodo_mensual"));
    rt::FunctionRegistry::instance().register_function(QStringLiteral("f_tomar_periodo_mensual"), [&](rt::Args& a) {
        std::printf("periodo %s\n", a.value(0).string_or().toUtf8().constData());
        std::fflush(stdout);
        return tomar(a);
    });
    auto* w = dynamic_cast<w_proceso_abrir_cerrar_periodos*>(rt::Window::open(QStringLiteral("w_proceso_abrir_cerrar_periodos")));
    if (!w)
        return 5;
    for (int fila = 1; fila <= w->dw_1()->row_count(); ++fila)
        if (w->dw_1()->get_item_string(fila, QStringLiteral("id_periodo_mensual")) == periodo)
            w->dw_1()->set_row(fila);
    w->uo_1()->boton(1)->click();
    std::puts("fin");
    std::fflush(stdout);
    w->close();
    return 0;
}
