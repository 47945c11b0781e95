#pragma once

#include <QString>

#include <cstdint>

// The value of an account mask: its number of levels, counted as the level pattern numbers
// them (each "#" belongs to the current level; any other character starts the next one), so it
// is the level of the last digit position. "#.#.##.##.###" gives 5; a mask without "#" gives 0.
std::int16_t f_valor_de_mascara(const QString& mascara);
