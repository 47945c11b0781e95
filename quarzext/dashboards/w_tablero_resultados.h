#pragma once

#include "dashboards/w_tablero_base.h"

// The year's results month by month: ingresos (credits less debits), costos, gastos and the
// result, with the year's totals and a bar per month's result. Period 13 (the closing entry)
// stays out, so that the year's result shows before it is closed into capital.
class w_tablero_resultados : public w_tablero_base {
public:
    w_tablero_resultados();
    int of_buscar() override;

protected:
    void crear_filtros(QHBoxLayout* fila) override;
};
