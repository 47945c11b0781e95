#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

// The open company's bank accounts, each with its currency and its ledger account.
class w_cuentas_bancarias : public w_catalogo_de_tabla {
public:
    w_cuentas_bancarias();
};
