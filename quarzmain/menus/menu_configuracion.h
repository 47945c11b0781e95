#pragma once

#include "menu/MenuTable.h"

// The Configuration menu: the catalogues with which the installation and each company are
// set up, the users and their rights.
const rt::MenuTable& menu_configuracion();
