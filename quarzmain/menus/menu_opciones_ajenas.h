#pragma once

#include "menu/MenuTable.h"

// The few items of the Operation, Closings, Processes and Reports menus that the frame
// menu's rights routines and company caption reach, and the monthly closing, with their
// containers. Those menus replace this table with their own when they are built.
const rt::MenuTable& menu_opciones_ajenas();
