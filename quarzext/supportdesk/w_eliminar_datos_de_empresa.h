#pragma once

#include "supportdesk/w_aviso_de_soporte.h"

// The deletion of some of a company's data: not available in this version; it says where a
// whole company is deleted.
class w_eliminar_datos_de_empresa : public w_aviso_de_soporte {
public:
    w_eliminar_datos_de_empresa();
};
