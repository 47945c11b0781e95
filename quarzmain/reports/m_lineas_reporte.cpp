/*
 * Builds the reading-lines popup from a list of names, texts and numbers, and passes a choice on
 * to a window. The owner calls of_set_ventana() before showing it; elegir() then records the
 * number and fires the event.
 */
#include "reports/m_lineas_reporte.h"

#include "core/Application.h"
#include "core/MessageObject.h"
#include "core/Registration.h"
#include "win/Window.h"

m_lineas_reporte::m_lineas_reporte() : rt::Menu(QStringLiteral("m_lineas_reporte"))
{
    struct Opcion {
        const char* nombre;
        const char* texto;
        int opcion; // -1: a separator
    };
    static const Opcion k_opciones[] = {
        {"m_sinl", "Sin líneas", 0},
        {"m_2310020839", "-", -1},
        {"m_cadalíneaconcolores", "Cada 1 línea con colores", 101},
        {"m_cada2líneasconcolores", "Cada 2 líneas con colores", 102},
        {"m_cada3líneasconcolores", "Cada 3 líneas con colores", 103},
        {"m_2306120756", "-", -1},
        {"m_cada1línea", "Cada 1 línea", 1},
        {"m_cada2líneas", "Cada 2 líneas", 2},
        {"m_cada3líneas", "Cada 3 líneas", 3},
        {"m_cada4líneas", "Cada 4 líneas", 4},
        {"m_cada5líneas", "Cada 5 líneas", 5},
    };
    rt::MenuTable tabla;
    for (const Opcion& o : k_opciones) {
        rt::MenuRow fila{.name = QString::fromUtf8(o.nombre), .text = QString::fromUtf8(o.texto)};
        // The number is copied into the action because `o` lasts only for its turn of the loop.
        // Separators, at -1, get no action.
        if (o.opcion >= 0)
            fila.clicked = [this, n = o.opcion](rt::MenuItem&) { elegir(n); };
        tabla.push_back(std::move(fila));
    }
    build(rt::MenuDefinition{QStringLiteral("m_lineas_reporte"), {&tabla}, {}});
    define_event(QStringLiteral("of_set_ventana"), [this](const rt::Args& a) {
        // An object that is not a window becomes null here, which leaves later choices with nobody
        // to notify.
        return rt::Value(of_set_ventana(dynamic_cast<rt::Window*>(a.value(0).to_object())));
    });
}

std::int16_t m_lineas_reporte::of_set_ventana(rt::Window* ventana)
{
    iw_ventana = ventana;
    return 1;
}

void m_lineas_reporte::elegir(int opcion)
{
    // Written before the event is triggered, so that the handler finds the new number.
    rt::Application::instance().message().long_parm = opcion;
    // Shown without a window, the choice is recorded and nothing is fired.
    if (rt::Window* w = iw_ventana.get())
        w->trigger_event(QStringLiteral("ue_lineas_ejecutar"));
}

RT_REGISTER_CLASS(m_lineas_reporte);
