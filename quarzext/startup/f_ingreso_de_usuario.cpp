/*
 * Opens w_login as a response window, then returns the text left in the application's message.
 */
#include "startup/f_ingreso_de_usuario.h"

#include "core/Application.h"
#include "core/Registration.h"
#include "win/Window.h"

QString f_ingreso_de_usuario()
{
    rt::Window::open_response(QStringLiteral("w_login"));
    return rt::Application::instance().message().string_parm;
}

RT_REGISTER_FUNCTION(f_ingreso_de_usuario);
