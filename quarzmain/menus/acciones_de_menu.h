#pragma once

#include "core/Value.h"
#include "menu/MenuItem.h"

#include <QString>

class w_zudevirare_frame;

// What the items of the frame menu do, shared by the tables of every top-level menu. The
// same items serve the frame, sheet and report menus, so they reach the frame through the
// program's global reference to it, never through the menu that holds them.
namespace qz::acciones {

w_zudevirare_frame* marco();
// Fires an event by name on the frame: at once, or after the current event.
rt::Value disparar_en_marco(const QString& evento);
void postear_en_marco(const QString& evento);
// The runtime's plain open of a window class, without a parameter and not as a sheet.
rt::MenuAction abre(const QString& clase);
// True while a company is open; otherwise shows `mensaje` and answers false.
bool hay_empresa(const QString& mensaje);

} // namespace qz::acciones
