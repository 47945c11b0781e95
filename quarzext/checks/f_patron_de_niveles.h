#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Checks the company's chart of accounts against a level pattern ("1-22-333": each digit
// position carries the number of its level, "-" stands for every separator): answers how many
// accounts do not fit it, that is whose number does not have, level by level, the digits the
// pattern gives, or whose number of levels is not the account's nivel. An empty pattern (no
// mask) checks nothing and answers 0. Nothing when the pattern cannot be read or the accounts
// cannot be read.
std::optional<std::int32_t> f_patron_de_niveles(const QString& empresa, const QString& patron);
