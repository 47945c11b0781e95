#pragma once

#include <QString>

#include <cstdint>

// The number of a reconciliation period, its month as yyyymm; 0 when there is none.
std::int32_t f_numero_de_periodo_conciliacion(const QString& id_periodo_conciliacion);
