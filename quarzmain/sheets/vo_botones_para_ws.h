#pragma once

#include "sheets/vo_botones.h"

// The web-service bar: fills its slots exactly as the configurable bar does.
class vo_botones_para_ws : public vo_botones {
public:
    vo_botones_para_ws();
};
