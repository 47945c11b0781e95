#pragma once

#include "menu/MenuTable.h"

// The Reports menu's submenus from the notes book to the administrator's monitoring. Their heads
// are entries of menu_reportes(), which appends these rows after its own.
const rt::MenuTable& menu_reportes_libros_a_monitoreo();
