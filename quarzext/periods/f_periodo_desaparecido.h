#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

// Leaves on the transaction the failure of a statement whose monthly period is gone (another
// station deleted it) and answers -1.
std::int32_t f_periodo_desaparecido(rt::Transaction& tr, const QString& periodo);
