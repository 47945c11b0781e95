#pragma once

#include "menus/m_zudevirare_frame.h"

// The frame menu as sheet windows show it.
class m_zudevirare_sheet : public m_zudevirare_frame {
public:
    m_zudevirare_sheet();
    static const rt::MenuDefinition& definition();
};
