#pragma once

#include "menu/MenuTable.h"

// The fourteen entries of Ayuda > support > "Correcciones automatizadas", separators included.
// Their head is an entry of menu_ayuda(), which appends these rows after its own.
const rt::MenuTable& menu_correcciones();
