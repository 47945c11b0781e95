#pragma once

#include <QString>

// How the last process to write the file ended.
enum class FinDelEscritor {
    ordenado, // closed its attachments
    matado,   // killed while it wrote
};

// What gfix -v -full says of a database file nobody has open, run with this process's Firebird
// folders: a test failure unless it ends well and finds nothing to mend. A process killed while
// it wrote may leave pages it had taken and never used ("orphans") and a pointer page whose
// bits for a data page (full, swept) it had not yet brought up to date: warnings, not errors,
// which that pass mends, and a second one must then find nothing. It may also leave a record
// it stored without the index entry it was about to write: a version of a transaction that is
// now dead, which the validation counts as an index error until garbage collection takes the
// record away. Then a sweep runs first, and the second pass must still find nothing: an entry
// missing for a record that lives would stay.
void revisar_archivo_con_gfix(const QString& archivo, FinDelEscritor fin = FinDelEscritor::ordenado);
