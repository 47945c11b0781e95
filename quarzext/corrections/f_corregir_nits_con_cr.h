#pragma once

#include <cstdint>

// Takes the carriage returns out of the NITs of the companies and of their customers and
// suppliers, and commits: 1. When the database refuses (two NITs of one company that become
// the same, a NIT that was only a carriage return), shows "Error" with its text, rolls
// everything back and answers -1.
std::int16_t f_corregir_nits_con_cr();
