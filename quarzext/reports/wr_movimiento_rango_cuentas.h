#pragma once

#include "reports/w_zudevirare_reporte.h"

#include <QString>

#include <cstdint>

// The accounts of a range of codes between two monthly periods, one row per account with lines
// in the periods or a balance before them: the previous balance, debits and credits, rolled up
// to the level asked and cut there, in code order. A double-click on a row opens the lines of
// its account (and those below it within the range) in the same periods. The periods, the
// range and the level are asked in the report parameter window when the report opens and on
// each "Recuperar".
class wr_movimiento_rango_cuentas : public w_zudevirare_reporte {
public:
    wr_movimiento_rango_cuentas();
    std::int32_t of_post_recuperar() override;
    void of_pagina_actual() override;

private:
    rt::Value ue_pedir_parametros(const rt::Args&);
    rt::Value ue_drilldown(const rt::Args&);
    bool recuperada_ = false; // the report has been asked for once
    // The last values given.
    QString periodo_inicio_, periodo_final_, cuenta_desde_, cuenta_hasta_;
    std::int32_t nivel_ = 0;
};
