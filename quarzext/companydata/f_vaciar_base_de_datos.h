#pragma once

#include <cstdint>

// Empties the database of every company and all its data, after saying plainly what will be
// lost and asking (No is the default). Users, groups of companies, the system's catalogues and
// its own notes stay. Tells the user the outcome. 1 emptied, 0 the user said No, -1 failed
// (nothing was deleted).
std::int16_t f_vaciar_base_de_datos();
