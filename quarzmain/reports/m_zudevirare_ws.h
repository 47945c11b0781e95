#pragma once

#include "menu/Menu.h"

// A popup with the one command "Ordenar": it triggers "ue_ordenar" on the window it is shown
// for, and on no other.
class m_zudevirare_ws : public rt::Menu {
public:
    m_zudevirare_ws();
};
