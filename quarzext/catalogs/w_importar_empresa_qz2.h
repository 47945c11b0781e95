#pragma once

#include "catalogs/w_importar_empresa.h"

// The import window for ".qz2" company data files (plain text).
class w_importar_empresa_qz2 : public w_importar_empresa {
public:
    w_importar_empresa_qz2();
};
