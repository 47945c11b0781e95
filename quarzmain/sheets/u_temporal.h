#pragma once

#include "win/UserObject.h"

// An empty visual user object: no controls, no scripts.
class u_temporal : public rt::UserObject {
public:
    u_temporal() { set_class_name(QStringLiteral("u_temporal")); }
};
