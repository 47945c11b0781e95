#pragma once

#include "sheets/vo_botones.h"

// The documents bar: the configurable bar as it is.
class vo_botones_documentos_contables : public vo_botones {
public:
    vo_botones_documentos_contables();
};
