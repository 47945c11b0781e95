#pragma once

#include <cstdint>
#include <optional>

// How many tax ids (NIT) of companies and documents, in the whole database, are made of
// blanks only. Nothing when the count cannot be made (no connection, the statement failed).
std::optional<std::int32_t> f_nits_en_blanco();
