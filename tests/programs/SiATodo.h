#pragma once

#include "win/Responder.h"

#include <cstdio>

// The user of the helper programs the tests start and kill: says "caja <text>" for each
// message box and answers it with its first button.
class SiATodo : public rt::Responder {
public:
    int answer_message_box(const rt::MessageBoxRequest& r) override
    {
        std::printf("caja %s\n", r.text.toUtf8().constData());
        std::fflush(stdout);
        return 1;
    }
    bool answer_response_window(const rt::ResponseRequest&) override { return true; }
    void drive(rt::Window&) override {}
};
