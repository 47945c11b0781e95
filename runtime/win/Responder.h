#pragma once

#include "core/Value.h"
#include "win/MessageBox.h"

#include <QString>

namespace rt {

class Window;

struct ResponseRequest {
    QString class_name;
    Value parm;
};

// Answers message boxes and response windows in place of the user. Installed by tests;
// the product code does not know whether one is installed.
class Responder {
public:
    virtual ~Responder() = default;
    virtual int answer_message_box(const MessageBoxRequest& request) = 0;
    // True when the answer was given (written into the message object) and the window is
    // not to be opened; false to open it and hand it to drive().
    virtual bool answer_response_window(const ResponseRequest& request) = 0;
    // Works the open response window as the user would; should close it.
    virtual void drive(Window& window) = 0;

    static Responder* current();
    static void install(Responder* responder);
};

} // namespace rt
