/*
 * Takes the class name ws_busqueda_inteligente and copies the application message's string when
 * its open event runs.
 */
#include "ws_busqueda_de_prueba.h"

#include "core/Application.h"

ws_busqueda_de_prueba::ws_busqueda_de_prueba()
{
    set_class_name(QStringLiteral("ws_busqueda_inteligente"));
    define_event(QStringLiteral("open"), [this](const rt::Args&) {
        texto = rt::Application::instance().message().string_parm;
        return rt::Value();
    });
}
