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
