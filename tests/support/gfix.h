#pragma once

#include <QString>

// What gfix -v -full says of a database file nobody has open, run with this process's Firebird
// folders: a test failure unless it ends well and finds nothing to mend.
void revisar_archivo_con_gfix(const QString& archivo);
