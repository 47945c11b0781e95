#pragma once

#include "menu/MenuTable.h"

// The Reports menu: its root, its 29 entries and the submenus from the account catalogues to the
// inventory book, followed by the rows of menu_reportes_libros_a_monitoreo().
const rt::MenuTable& menu_reportes();
