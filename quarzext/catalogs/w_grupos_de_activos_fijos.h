#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

// The open company's fixed-asset groups, each with its yearly depreciation rate.
class w_grupos_de_activos_fijos : public w_catalogo_de_tabla {
public:
    w_grupos_de_activos_fijos();
};
