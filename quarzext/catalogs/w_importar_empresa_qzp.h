#pragma once

#include "catalogs/w_importar_empresa.h"

// The import window for ".qzp" company data files (compressed).
class w_importar_empresa_qzp : public w_importar_empresa {
public:
    w_importar_empresa_qzp();
};
