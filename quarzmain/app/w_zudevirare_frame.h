#pragma once

#include "win/Window.h"

// The MDI frame: the program's main window.
class w_zudevirare_frame : public rt::Window {
public:
    w_zudevirare_frame();

    rt::Value open(const rt::Args&);
    rt::Value ue_postopen(const rt::Args&);
};
