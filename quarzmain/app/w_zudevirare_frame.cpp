#include "app/w_zudevirare_frame.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"

w_zudevirare_frame::w_zudevirare_frame() : rt::Window(rt::WindowType::MdiFrame)
{
    set_class_name(QStringLiteral("w_zudevirare_frame"));
    define_event(QStringLiteral("open"), &w_zudevirare_frame::open);
    define_event(QStringLiteral("ue_postopen"), &w_zudevirare_frame::ue_postopen);
}

rt::Value w_zudevirare_frame::open(const rt::Args&)
{
    set_title(qz::gs_titulo_programa + u' ' + qz::gs_version);
    set_window_state(rt::WindowState::Maximized);
    qz::gw_frame = this;
    post_event(QStringLiteral("ue_postopen"));
    return {};
}

rt::Value w_zudevirare_frame::ue_postopen(const rt::Args&)
{
    // The connection step; without a database there is nothing to do.
    auto& functions = rt::FunctionRegistry::instance();
    if (functions.call(QStringLiteral("f_conexion_inicial")).int_or(-1) == -1) {
        close();
        return {};
    }
    // The database check brings the schema up to date; its result is not read.
    functions.call(QStringLiteral("f_revisar_base_de_datos"));
    return {};
}
