#pragma once

#include "menu/MenuTable.h"

// The Queries menu: the query windows over the open company's documents and the intelligent
// search.
const rt::MenuTable& menu_consultas();
