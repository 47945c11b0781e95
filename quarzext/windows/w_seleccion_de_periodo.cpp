/*
 * Lists the monthly periods of the open company and decides which row is offered. The query's
 * first column is the period key, held in the first cell's Qt::UserRole data, and the other three
 * fill the visible columns.
 */
#include "windows/w_seleccion_de_periodo.h"

#include "app/globals.h"
#include "core/Registration.h"

#include <QTableWidget>

w_seleccion_de_periodo::w_seleccion_de_periodo()
    : w_seleccion_de_fila(QStringLiteral("w_seleccion_de_periodo"), QStringLiteral("Selección de período"),
                          QStringLiteral("Seleccione el período:"),
                          {QStringLiteral("Año"), QStringLiteral("Período"), QStringLiteral("Estado")})
{
}

void w_seleccion_de_periodo::recuperar(const QString& parametro)
{
    if (qz::gs_empresa.isEmpty())
        return;
    QString ultimo_abierto;
    if (!leer(QStringLiteral("SELECT m.id_periodo_mensual, a.ano, m.nombre, IIF(m.periodo_abierto = 'S', 'Abierto', 'Cerrado') "
                             "FROM periodos_mensuales m JOIN periodos_anuales a ON a.id_periodo_anual = m.idf_periodo_anual "
                             "WHERE m.idf_empresa = ? ORDER BY a.ano, m.correlativo"),
              {qz::gs_empresa}))
        return;
    // Rows come sorted by year and correlativo, so the last match is the latest open period. The
    // text compared must stay equal to the literal in the query's IIF.
    for (int fila = 0; fila < dw_lista()->rowCount(); ++fila)
        if (dw_lista()->item(fila, 2)->text() == u"Abierto")
            ultimo_abierto = dw_lista()->item(fila, 0)->data(Qt::UserRole).toString();
    elegir(ultimo_abierto);
    // Runs second so that a key given by the caller overrides the open period.
    if (!parametro.isEmpty())
        elegir(parametro);
}

RT_REGISTER_CLASS(w_seleccion_de_periodo);
