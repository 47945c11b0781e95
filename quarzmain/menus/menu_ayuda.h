#pragma once

#include "menu/MenuTable.h"

// The Help menu, last of the bar: the help pages, the key guide, the messages panel, the
// recommended links, the SQL console, the index review, the version check and About.
const rt::MenuTable& menu_ayuda();
