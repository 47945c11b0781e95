#pragma once

#include "queries/w_consulta_base.h"
#include "dashboards/u_grafica_de_barras.h"

class QSpinBox;

// What the company dashboards share: a query window on the open company with a year, a
// "Recuperar" button, the monthly figures in dw_1 and a bar chart below them.
class w_tablero_base : public w_consulta_base {
public:
    QSpinBox* em_ano() const { return em_ano_; }
    u_grafica_de_barras* grafica() const { return grafica_; }

protected:
    w_tablero_base(const QString& clase, const QString& titulo, const QString& dataobject);
    void create_controls() override;
    // Adds the year and the button after the filters a dashboard puts first.
    void agregar_ano_y_boton(QHBoxLayout* fila);
    // The chart of one amount column of dw_1, a bar per row labelled with the month.
    void graficar(const char16_t* columna);

private:
    QSpinBox* em_ano_ = nullptr;
    u_grafica_de_barras* grafica_ = nullptr;
};
