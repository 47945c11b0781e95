#pragma once

#include <QString>

namespace rt {
class DataWindow;
}

// Types into a cell as the user does: moves there, types and leaves the cell. False when the
// grid refused the move or the value.
bool escribir_en_celda(rt::DataWindow& dw, int fila, const QString& columna, const QString& dato);
// The first row whose column holds `valor`, or 0.
int fila_con(const rt::DataWindow& dw, const QString& columna, const QString& valor);
