#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The balances stored by the company's monthly closings, and the periods' sums kept as lines are
// written, that differ from its lines (pairs of period and account): 0 proves every figure that
// later reads start from equal to the lines. It reads every line of the company, so it is for the
// support department, not for every choice of a company. Nothing when the count cannot be made.
std::optional<std::int64_t> f_saldos_guardados_errados(const QString& empresa);
