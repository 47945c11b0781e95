#pragma once

#include "queries/w_consulta_base.h"

class QLineEdit;

// The notes of every company this user may use, grouped by company, after the system's own:
// the administrator sees them all, another user the companies where he has a rights row. A
// text filter narrows them by title, text or company. Needs no open company.
class w_tablero_notas_empresas : public w_consulta_base {
public:
    // As long as d_tablero_notas_empresas casts the filter.
    static constexpr int k_largo_filtro = 200;

    w_tablero_notas_empresas();
    int of_buscar() override;

    QLineEdit* sle_filtro() const { return sle_filtro_; }

protected:
    void crear_filtros(QHBoxLayout* fila) override;

private:
    QLineEdit* sle_filtro_ = nullptr;
};
