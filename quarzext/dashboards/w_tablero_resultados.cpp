/*
 * Retrieves the monthly results of the window's company for the chosen year and charts the result
 * column. The year and button are its only filters, and the chart is redrawn whatever the
 * retrieval answers.
 */
#include "dashboards/w_tablero_resultados.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"

#include <QSpinBox>

w_tablero_resultados::w_tablero_resultados()
    : w_tablero_base(QStringLiteral("w_tablero_resultados"), QStringLiteral("Tablero de análisis de resultados"),
                     QStringLiteral("d_tablero_resultados"))
{
}

void w_tablero_resultados::crear_filtros(QHBoxLayout* fila) { agregar_ano_y_boton(fila); }

int w_tablero_resultados::of_buscar()
{
    const int filas = recuperar({guardia_.empresa(), std::int32_t(em_ano()->value())});
    graficar(u"resultado");
    return filas;
}

RT_REGISTER_CLASS(w_tablero_resultados);
