#pragma once

#include "menu/Menu.h"
#include "menu/MenuTable.h"

#include <cstdint>

namespace rt {
class Window;
}

// The accounting documents popup: "Depreciaciones" with its two commands, each of which posts
// its event by name to the window given with of_set_ventana. The popup holds that window
// weakly: once it has closed, the commands post nothing.
class m_menu_documentos_contables : public rt::Menu {
public:
    m_menu_documentos_contables();

    static const rt::MenuDefinition& definition();

    std::int16_t of_set_ventana(rt::Window* ventana);
    rt::Window* ventana() const { return iw_ventana.get(); }

private:
    rt::WeakRef<rt::Window> iw_ventana;
};
