#pragma once

#include "reports/w_zudevirare_reporte.h"

// The lines of an account and of every account below it, within a range of codes when one is
// given, between two monthly periods (year × 100 + position, 13 for the closing period): the
// balance before the first period, each line with the running balance, and the totals.
// The arguments are asked for when the report opens and on each retrieve.
class wr_movimiento_una_sola_cuenta : public w_zudevirare_reporte {
public:
    wr_movimiento_una_sola_cuenta();
};
