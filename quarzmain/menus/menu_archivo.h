#pragma once

#include "menu/MenuTable.h"

// The File menu: the menu by selection, the sheet commands (hidden in the frame), printing,
// the calculator, the toolbars, the company data commands, the external backup, emptying the
// database and Exit.
const rt::MenuTable& menu_archivo();
