#pragma once

#include "menu/MenuTable.h"

// The few items of the Reports and Help menus that the frame menu's rights routines and company
// caption reach, with their containers, one table per menu. Those menus replace these tables
// with their own when they are built.
const rt::MenuTable& menu_opciones_ajenas();
const rt::MenuTable& menu_ayuda_ajena();
