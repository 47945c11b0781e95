#pragma once

#include "menu/MenuTable.h"

// The Dashboards menu: the results, per-account and all-companies notes dashboards.
const rt::MenuTable& menu_tableros();
