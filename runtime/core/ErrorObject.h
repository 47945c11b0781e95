#pragma once

#include "core/Object.h"

#include <QString>

namespace rt {

// The runtime's error object: the last error that a script raised, for the system error event.
class ErrorObject : public Object {
public:
    ErrorObject() { set_class_name(QStringLiteral("error")); }

    int number = 0;
    QString text;
    QString window_menu;
    QString object;
    QString object_event;
    int line = 0;

    void clear()
    {
        number = 0;
        line = 0;
        text.clear();
        window_menu.clear();
        object.clear();
        object_event.clear();
    }
};

} // namespace rt
