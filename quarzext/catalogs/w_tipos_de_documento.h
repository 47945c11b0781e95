#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

// The open company's document types: the VAT book they go to, and their branch, bank account
// and origin.
class w_tipos_de_documento : public w_catalogo_de_tabla {
public:
    w_tipos_de_documento();
};
