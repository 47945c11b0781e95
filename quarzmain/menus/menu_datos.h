#pragma once

#include "menu/MenuTable.h"

// The Data menu: the spreadsheet exports, opened as report sheets of the frame.
const rt::MenuTable& menu_datos();
