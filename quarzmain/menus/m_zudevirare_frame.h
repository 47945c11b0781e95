#pragma once

#include "menu/Menu.h"
#include "menu/MenuTable.h"

#include <cstdint>

// The frame menu. Its items come from the tables of the top-level menus; the sheet and report
// menus derive from it and differ only by overrides.
class m_zudevirare_frame : public rt::Menu {
public:
    m_zudevirare_frame();

    static const rt::MenuDefinition& definition();

    // Enables the items tagged "Empresa=S" while a company is open and those tagged
    // "EMPRESA=N" while none is, at any depth below `item`.
    std::int16_t of_habilitar_por_empresa(rt::MenuItem* item, bool flag);

protected:
    explicit m_zudevirare_frame(const QString& class_name, const rt::MenuDefinition& definition);
};
