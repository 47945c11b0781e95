#pragma once

#include "menu/Menu.h"
#include "menu/MenuTable.h"

#include <cstdint>

// The other-taxes popup of the VAT split grid: "INGUAT", "Timbre de prensa" and "TAP" put
// their tax key in the message object's string parameter and fire "ue_calcular_impuestos" on
// the grid given with of_set_dw (also reached as the event "of_set_dw"). The grid is held
// weakly: once it is gone the entries do nothing.
class m_menu_impuestos : public rt::Menu {
public:
    m_menu_impuestos();

    static const rt::MenuDefinition& definition();

    std::int16_t of_set_dw(rt::Object* dw);
    rt::Object* dw() const { return idw_grilla.get(); }

private:
    rt::WeakRef<rt::Object> idw_grilla;
};
