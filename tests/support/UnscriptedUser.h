#pragma once

#include "win/Responder.h"

// Stands behind every test: a box or response window shown while no Answers is installed
// fails the test and is answered with its default, so a test never hangs on a real dialog.
class UnscriptedUser : public rt::Responder {
public:
    bool silent = false; // while the harness closes leftovers

    int answer_message_box(const rt::MessageBoxRequest& request) override;
    bool answer_response_window(const rt::ResponseRequest& request) override;
    void drive(rt::Window& window) override;
    rt::FileDialogAnswer answer_file_dialog(const rt::FileDialogRequest& request) override;
    int answer_printer_setup() override;
    rt::DialogAnswer answer_dialog(const rt::DialogRequest& request) override;
};
