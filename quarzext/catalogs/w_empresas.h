#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

// The companies of the database: name, NIT, currency, address, account mask, fiscal year and
// VAT regime. The currency is chosen among the row's own company's currencies.
// A company is deleted with all its rows from "Eliminar los datos de una empresa", never here;
// a new company gets only its row, and the user is told what it still needs. Changes to the
// open company reach the frame's company data at once.
class w_empresas : public w_catalogo_de_tabla {
public:
    w_empresas();

    std::int32_t ue_salvar() override;
    void ue_eliminar() override;
    void ue_dw_recuperar() override;

protected:
    void create_controls() override;

private:
    // Leaves in the currency list only the currencies of the company on `fila`.
    void of_monedas_de_la_fila(int fila);
};
