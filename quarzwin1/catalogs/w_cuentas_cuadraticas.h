#pragma once

#include "catalogs/w_catalogo_de_empresa.h"

// The open company's accounts for the tax authority's quadratic reconciliation. A company
// without any is offered the 22 generic accounts whenever its list is retrieved empty.
class w_cuentas_cuadraticas : public w_catalogo_de_empresa {
public:
    w_cuentas_cuadraticas();

    void ue_dw_recuperar() override;
    // Appends the generic accounts to an empty grid once the user agrees: 1 when the grid
    // had rows or they were appended, -1 when the user declined. Nothing is saved here.
    std::int16_t of_cargar_genericas();
};
