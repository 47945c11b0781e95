#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace rt {
class Transaction;
}

// Recomputes the selectivity of every index of the program's tables in the caller's
// transaction (it takes effect at the caller's COMMIT), so that Firebird plans on figures that
// match the rows: a new database, the demo books and an import otherwise leave every index at
// 0 and the optimizer reads whole tables. The number of indexes, or nothing with the database's
// text in error.
std::optional<std::int32_t> qz_estadisticas_de_indices(rt::Transaction& tr, QString* error = nullptr);
