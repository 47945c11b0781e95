#pragma once

#include "menu/MenuTable.h"

// The Processes menu: renumbering a period, changing an account on a period's details, and
// the document imports.
const rt::MenuTable& menu_procesos();
