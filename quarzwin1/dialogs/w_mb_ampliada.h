#pragma once

#include "dialogs/w_mb_padre.h"

// The enlarged message box, for long texts: the normal box with more room, and a smaller
// margin under its buttons.
class w_mb_ampliada : public w_mb_padre {
public:
    w_mb_ampliada();
};
