/*
 * Posts the event to each open window in turn, skipping none, with the company's key as its one
 * argument.
 */
#include "services/f_avisar_cambio_en_libros.h"

#include "core/Application.h"
#include "win/Window.h"

void f_avisar_cambio_en_libros(const QString& empresa)
{
    for (rt::Window* w : rt::Application::instance().open_windows())
        w->post_event(k_evento_libros_cambiados, {empresa});
}
