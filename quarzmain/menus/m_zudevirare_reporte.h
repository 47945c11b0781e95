#pragma once

#include "menus/m_zudevirare_sheet.h"

// The frame menu as report windows show it.
class m_zudevirare_reporte : public m_zudevirare_frame {
public:
    m_zudevirare_reporte();
    static const rt::MenuDefinition& definition();
};
