#pragma once

#include "catalogs/w_catalogo_de_tabla.h"

// The open company's fixed assets, each in one of its fixed-asset groups, with its cost and
// residual value. A company without groups is told to create them first.
class w_activos_fijos : public w_catalogo_de_tabla {
public:
    w_activos_fijos();

    void ue_insertar() override;
};
