#pragma once

#include "menu/MenuTable.h"

// The Window menu: the arrangements of the frame's sheets. Its commands stay disabled.
const rt::MenuTable& menu_ventana();
