#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

// The open company's customers and suppliers: NIT, name, address and whether each is a
// customer, a supplier or both.
class w_clientes_y_proveedores : public w_catalogo_de_tabla {
public:
    w_clientes_y_proveedores();
};
