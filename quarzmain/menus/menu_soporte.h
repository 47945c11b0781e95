#pragma once

#include "menu/MenuTable.h"

#include <QString>

namespace rt {
class DataStore;
}

// The support department's submenu under Help: the open company's key for the clipboard, the
// column-order script, the profile password, the company export to Excel in a ZIP archive, the
// automated corrections and deletions and the restore of older backups. Its rows follow the
// Help menu's own; the submenu itself is one of those.
const rt::MenuTable& menu_soporte();

// The script that gives a database the column order of the rows (table_name, field_name,
// field_position counted from 0): one "ALTER TABLE t ALTER c POSITION n;" and CR LF per row,
// in the rows' order. Names are trimmed and lower-cased; a position is cut to a whole number.
QString qz_script_de_orden(const rt::DataStore& filas);
