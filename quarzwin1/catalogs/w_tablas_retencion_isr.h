#pragma once

#include "sheets/w_catalogo_base.h"

// The ISR withholding brackets of every regime. The rules of the data are the database's; the
// window only lays itself out around its tab control.
class w_tablas_retencion_isr : public w_catalogo_base {
public:
    w_tablas_retencion_isr();

    void of_ajustar_controles() override;

protected:
    void create_controls() override;
    rt::Value resize_event(const rt::Args&);

private:
    void ajustar_grilla();

    // The window takes its size from the tab once; afterwards the tab follows the window, and
    // a change of the page only fits the grid, so that the two never chase each other.
    bool ib_ventana_ajustada = false;
    bool ib_grilla_sigue_a_la_pagina = false;
};
