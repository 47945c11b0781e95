#pragma once

#include "core/Object.h"
#include "menu/Menu.h"

namespace rt {
class Window;
}

// The reading-lines popup of a report: no lines, a plain line every 1 to 5 rows, or coloured
// lines every 1 to 3 rows. A choice puts its number in the message object's long parameter
// (0; 1 to 5; 101 to 103) and triggers "ue_lineas_ejecutar" on the window it was handed,
// which draws the lines. It keeps no choice of its own.
class m_lineas_reporte : public rt::Menu {
public:
    m_lineas_reporte();
    std::int16_t of_set_ventana(rt::Window* ventana);

private:
    void elegir(int opcion);
    rt::WeakRef<rt::Window> iw_ventana;
};
