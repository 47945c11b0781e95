#pragma once

#include "core/Object.h"

#include <cstdint>

namespace rt {
class MenuItem;
}
class w_menu_por_seleccion;

// The menu by selection: the frame hands it its menu (event "of_asignar_menu", the menu as
// object) and shows it on demand ("of_mostrar_menu"): a tool window with a search field and
// the menu's commands grouped by their "SMPREFIJO=" group.
class n_menu_por_seleccion : public rt::Object {
public:
    n_menu_por_seleccion();
    ~n_menu_por_seleccion() override;

    // 1, or -1 when the object is not a menu item.
    std::int16_t of_asignar_menu(rt::MenuItem* menu);
    // Opens the window, or brings the open one forward with the menu as it is now. 1, or -1
    // without a menu.
    std::int16_t of_mostrar_menu();

    w_menu_por_seleccion* ventana() const { return ventana_.get(); }

private:
    rt::WeakRef<rt::MenuItem> menu_;
    rt::WeakRef<w_menu_por_seleccion> ventana_;
};
