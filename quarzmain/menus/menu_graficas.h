#pragma once

#include "menu/MenuTable.h"

// The Charts menu: the chart reports, opened as sheets of the frame.
const rt::MenuTable& menu_graficas();
