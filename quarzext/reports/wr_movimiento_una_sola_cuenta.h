#pragma once

#include "reports/w_zudevirare_reporte.h"

#include <QString>

// The lines of an account and of every account below it, within a range of codes when one is
// given, between two monthly periods (year × 100 + position, 13 for the closing period): the
// balance before the first period, each line with the running balance, and the totals.
// The account and the periods are asked in the report parameter window when the report opens
// and on each "Recuperar"; a report that opens it for one of its rows hands them over in a
// str_movimiento_de_cuenta instead, and nothing is asked.
class wr_movimiento_una_sola_cuenta : public w_zudevirare_reporte {
public:
    wr_movimiento_una_sola_cuenta();
    void of_pagina_actual() override;

private:
    rt::Value ue_pedir_parametros(const rt::Args&);
    // Checks the values given and retrieves with them; otherwise says what is wrong and asks.
    void recuperar();
    bool recuperada_ = false; // the report has been asked for once
    QString periodo_inicio_, periodo_final_, cuenta_; // the last values given
    QString cuenta_desde_, cuenta_hasta_;             // the range handed over, "" for none
};
