#pragma once

#include "core/Object.h"

#include <QString>

#include <cstdint>

namespace rt {

// The runtime's shared message object: response windows answer through it and events read
// their parameters from it. The runtime clears it before every response window opens.
class MessageObject : public Object {
public:
    MessageObject() { set_class_name(QStringLiteral("message")); }

    QString string_parm;
    double double_parm = 0;
    std::int64_t long_parm = 0;
    WeakRef<Object> object_parm;
    Value power_object_parm; // any value handed over by OpenWithParm

    void clear()
    {
        string_parm.clear();
        double_parm = 0;
        long_parm = 0;
        object_parm.reset();
        power_object_parm = Value();
    }
};

} // namespace rt
