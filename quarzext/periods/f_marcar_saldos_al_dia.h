#pragma once

#include <QString>

#include <cstdint>

// Lists the balances just stored for a closed monthly period as the ones later periods start
// from (unless an earlier period is still open), in the program's transaction. Answers the
// transaction's code.
std::int32_t f_marcar_saldos_al_dia(const QString& periodo);
