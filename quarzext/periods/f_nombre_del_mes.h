#pragma once

#include <QString>

#include <cstdint>

// "Enero" to "Diciembre" for the months 1 to 12; empty for any other number.
QString f_nombre_del_mes(std::int16_t mes);
