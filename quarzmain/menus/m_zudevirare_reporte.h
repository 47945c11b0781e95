#pragma once

#include "menus/m_zudevirare_frame.h"

// The frame menu as report windows show it: "&Archivo" without the frame's trailing blank, and
// the customer-statement matrix enabled from the start.
class m_zudevirare_reporte : public m_zudevirare_frame {
public:
    m_zudevirare_reporte();
    static const rt::MenuDefinition& definition();
};
