#pragma once

#include <QString>

#include <cstdint>

// Two monthly periods (keys of the open company) as a range in the order of the books
// (year × 100 + position, 13 for the closing period).
struct RangoDePeriodos {
    std::int64_t desde = 0;
    std::int64_t hasta = 0;
    QString problema; // "" when the range holds, else what the user is told
};

RangoDePeriodos f_rango_de_periodos(const QString& periodo_inicio, const QString& periodo_final);
