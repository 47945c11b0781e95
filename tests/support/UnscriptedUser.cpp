/*
 * Answers message boxes, response windows and dialogs at once with a fixed reply and, unless
 * silent is set, records a test failure for the prompt. ADD_FAILURE() does not stop the test, so
 * each method still has to return an answer that its caller can go on with.
 */
#include "support/UnscriptedUser.h"

#include "core/Application.h"

#include <gtest/gtest.h>

int UnscriptedUser::answer_message_box(const rt::MessageBoxRequest& r)
{
    if (!silent)
        ADD_FAILURE() << "Cuadro de mensaje sin respuesta preparada: \"" << r.title.toStdString() << "\": "
                      << r.text.toStdString();
    return r.default_button;
}

bool UnscriptedUser::answer_response_window(const rt::ResponseRequest& r)
{
    if (!silent)
        ADD_FAILURE() << "Ventana de respuesta sin respuesta preparada: " << r.class_name.toStdString();
    // Empties the shared message object, so that contents left there earlier are not taken for
    // this window's result.
    rt::Application::instance().message().clear();
    return true;
}

void UnscriptedUser::drive(rt::Window&) {}

rt::FileDialogAnswer UnscriptedUser::answer_file_dialog(const rt::FileDialogRequest& r)
{
    if (!silent)
        ADD_FAILURE() << "Diálogo de archivo sin respuesta preparada: " << r.title.toStdString();
    return {0, {}};
}

int UnscriptedUser::answer_printer_setup()
{
    if (!silent)
        ADD_FAILURE() << "Configuración de impresora sin respuesta preparada";
    return 0;
}

rt::DialogAnswer UnscriptedUser::answer_dialog(const rt::DialogRequest& r)
{
    if (!silent)
        ADD_FAILURE() << "Diálogo sin respuesta preparada: " << r.title.toStdString();
    return {};
}
