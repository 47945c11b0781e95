#pragma once

#include "catalogos/w_catalogo_de_tabla.h"

// The companies of the database: name, NIT, address, account mask, fiscal year and VAT regime.
// A company is deleted with all its rows from "Eliminar los datos de una empresa", never here;
// a new company gets only its row, and the user is told what it still needs. Changes to the
// open company reach the frame's company data at once.
class w_empresas : public w_catalogo_de_tabla {
public:
    w_empresas();

    std::int32_t ue_salvar() override;
    void ue_eliminar() override;
};
