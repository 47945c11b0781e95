#pragma once

#include <QString>

namespace rt {
class Transaction;
}

namespace qz {

// Folds the sums of the company's lines that saves left pending (movimientos_pendientes) into
// the periods' sums, in a short transaction of its own beside `tr` that never waits: another
// station folding the same rows keeps them pending this time. Reports read both, so folding is
// only for speed; a failure is logged and let go. Call it after a write of the books commits.
void f_juntar_movimientos(rt::Transaction& tr, const QString& empresa);

} // namespace qz
