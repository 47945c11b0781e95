#pragma once

#include "core/Object.h"
#include "menu/Menu.h"

namespace rt {
class DataWindow;
class UserObject;
}

// The report's zoom popup: each item sets the print-preview zoom of the report it was given
// and shows it in the zoom box as the number followed by "%".
class m_zoom_reporte : public rt::Menu {
public:
    m_zoom_reporte();
    std::int16_t of_set_objetos(rt::DataWindow* reporte, rt::UserObject* zoom);

private:
    void aplicar(int zoom);
    rt::WeakRef<rt::DataWindow> idw_reporte;
    rt::WeakRef<rt::UserObject> isle_zoom;
};
