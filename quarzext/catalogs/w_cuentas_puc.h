#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

// The tax authority's single chart of accounts (PUC of the SAT), one for every company; the
// code is the authority's own and is typed by the user.
class w_cuentas_puc : public w_catalogo_de_tabla {
public:
    w_cuentas_puc();
};
