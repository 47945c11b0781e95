#pragma once

#include "core/Value.h"

#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

// The single value a query answers, for checking what the database holds; a failed query
// fails the test (and answers -1 or "").
std::int64_t numero_de(rt::Transaction& tr, const QString& sql, const rt::Args& args = {});
QString texto_de(rt::Transaction& tr, const QString& sql, const rt::Args& args = {});

// How many documents keep amounts applied by active credits other than their applications
// say (each application counts while its credit is active; the kept latest date is no earlier
// than any counted application's), and how many applications are flagged otherwise than
// their credit's state.
std::int64_t aplicado_activo_errado(rt::Transaction& tr);

// How many documents the list of credits that fall short of their applications names otherwise
// than the document and its type say, and how many it names that do not exist.
std::int64_t creditos_pendientes_errados(rt::Transaction& tr);

// How many sums of a period, account, origin, branch and type (folded and pending together)
// differ from what the active lines of the period's documents add, or count other lines.
std::int64_t movimientos_errados(rt::Transaction& tr);

// How many documents of the company keep an amount applied (as a charge and as a credit) other
// than the sum of their applications.
std::int64_t aplicado_errado(rt::Transaction& tr, const QString& empresa);
