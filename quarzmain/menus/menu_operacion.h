#pragma once

#include "menu/MenuTable.h"

// The Operation menu: changing the company, document and note entry, the tax forms, bank
// reconciliation, the company's notes and the special-invoice calculator.
const rt::MenuTable& menu_operacion();
