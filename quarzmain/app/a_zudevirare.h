#pragma once

#include "core/Object.h"

// The application object: where the program starts and ends.
class a_zudevirare : public rt::Object {
public:
    a_zudevirare();

    rt::Value create(const rt::Args&);
    rt::Value open(const rt::Args&);
    rt::Value close(const rt::Args&);
    rt::Value destroy(const rt::Args&);
};
