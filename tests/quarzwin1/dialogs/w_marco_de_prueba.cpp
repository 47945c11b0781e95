/*
 * Acts as the main frame in tests: it publishes itself in qz::gw_frame when its controls are
 * created, and its search event records what it received before opening the search sheet.
 */
#include "w_marco_de_prueba.h"

#include "app/globals.h"
#include "core/Application.h"

w_marco_de_prueba::w_marco_de_prueba(int ancho) : rt::Window(rt::WindowType::MdiFrame), ancho_(ancho)
{
    set_class_name(QStringLiteral("w_marco_de_prueba"));
    define_event(QStringLiteral("ue_hacer_busqueda"), [this](const rt::Args& a) {
        busquedas << a.value(0).string_or();
        mensajes << rt::Application::instance().message().string_parm;
        rt::Window::open_sheet(QStringLiteral("ws_busqueda_inteligente"), this, a.value(0));
        return rt::Value();
    });
}

w_marco_de_prueba::~w_marco_de_prueba()
{
    // Clears the global only if it still points here, so a frame opened later keeps its place.
    if (qz::gw_frame.get() == this)
        qz::gw_frame.reset();
}

void w_marco_de_prueba::create_controls()
{
    resize(ancho_, 3000);
    qz::gw_frame = this;
}
