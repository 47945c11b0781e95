/*
 * Runs the parameter window on a set and gives back the set it answers with.
 */
#include "reports/f_pedir_parametros.h"

#include "core/Application.h"
#include "core/MessageObject.h"
#include "services/n_parametros_de_reportes.h"
#include "win/Window.h"

n_parametros_de_reportes* f_pedir_parametros(n_parametros_de_reportes& conjunto, rt::Window* ventana)
{
    rt::MessageObject& mensaje = rt::Application::instance().message();
    rt::Window::open_response(QStringLiteral("wp_basica"), rt::Value(static_cast<rt::Object*>(&conjunto)), ventana);
    // The answer comes through the application's shared message object; anything but a parameter
    // set there becomes null, the same as a cancel.
    auto* respuesta = dynamic_cast<n_parametros_de_reportes*>(mensaje.power_object_parm.to_object());
    // Emptied so that a later reader does not take this answer for its own.
    mensaje.power_object_parm = rt::Value();
    // A report held hidden until its form was answered shows now.
    if (respuesta && ventana)
        ventana->show_held();
    return respuesta;
}
