#pragma once

#include <QString>

#include <cstdint>

// Deletes the account balances stored for one monthly period, in the program's transaction,
// so that closing it again writes its whole set afresh. Answers the transaction's code.
std::int32_t f_borrar_saldos_de_periodo(const QString& periodo);
