#pragma once

#include "menu/MenuTable.h"

// The few items of the Reports menu that the frame menu's rights routines and company caption
// reach, with their containers. The Reports menu replaces this table when it is built.
const rt::MenuTable& menu_opciones_ajenas();
