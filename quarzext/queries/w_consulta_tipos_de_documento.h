#pragma once

#include "queries/w_consulta_base.h"

// Every document type of the company with its number of documents and its first and last date.
class w_consulta_tipos_de_documento : public w_consulta_base {
public:
    w_consulta_tipos_de_documento();
    int of_buscar() override;

protected:
    void crear_filtros(QHBoxLayout* fila) override;
};
