#pragma once

#include "menu/MenuTable.h"

// The Closings menu: the monthly and the annual closing.
const rt::MenuTable& menu_cierres();
