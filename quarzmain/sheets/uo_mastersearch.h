#pragma once

#include "win/UserObject.h"

// An empty visual user object: no controls, no scripts.
class uo_mastersearch : public rt::UserObject {
public:
    uo_mastersearch() { set_class_name(QStringLiteral("uo_mastersearch")); }
};
