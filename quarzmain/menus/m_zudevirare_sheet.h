#pragma once

#include "menus/m_zudevirare_frame.h"

// The frame menu as sheet windows show it: "&Archivo" without the frame's trailing blank, the
// close and print commands working (still hidden, so through their keys), and no Exit.
class m_zudevirare_sheet : public m_zudevirare_frame {
public:
    m_zudevirare_sheet();
    static const rt::MenuDefinition& definition();
};
