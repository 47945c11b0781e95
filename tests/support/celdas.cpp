/*
 * Writes and finds grid cells by row number and column name; rows count from 1, which leaves 0
 * free to mean that no row matched.
 */
#include "support/celdas.h"

#include "dw/view/DataWindow.h"

bool escribir_en_celda(rt::DataWindow& dw, int fila, const QString& columna, const QString& dato)
{
    // The chain stops at the first step that does not return 1, so a refused move never puts text
    // in another cell.
    return dw.set_row(fila) == 1 && dw.set_column(columna) == 1 && dw.set_text(dato) == 1 && dw.accept_text() == 1;
}

int fila_con(const rt::DataWindow& dw, const QString& columna, const QString& valor)
{
    for (int fila = 1; fila <= dw.row_count(); ++fila)
        if (dw.get_item_string(fila, columna) == valor)
            return fila;
    return 0;
}
