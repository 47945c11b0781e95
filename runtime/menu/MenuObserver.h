#pragma once

#include "menu/MenuItem.h"

namespace rt {

class Menu;

// Told of every change of a menu that it shows.
class MenuObserver {
public:
    virtual ~MenuObserver() = default;
    virtual void menu_changed(MenuItem& item, MenuChange change) = 0;
    // The menu is being destroyed; its items are still there but must not be kept.
    virtual void menu_destroyed(Menu& menu) = 0;
};

} // namespace rt
