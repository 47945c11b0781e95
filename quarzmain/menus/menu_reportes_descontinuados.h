#pragma once

#include "menu/MenuTable.h"

// Ayuda ▸ Reportes descontinuados: the older versions of the VAT books, the small-taxpayer
// books, the forms book and the payables and receivables reports, kept reachable after the
// Reports menu moved on. Its rows follow the Help menu's own, under the head that one holds.
const rt::MenuTable& menu_reportes_descontinuados();
