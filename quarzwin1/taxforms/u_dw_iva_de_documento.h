#pragma once

#include "core/Decimal.h"
#include "dw/view/DataWindow.h"

#include <optional>

class w_iva_de_documento;

// The one-row grid of the VAT split window (d_iva_de_documento). Its keys: Enter moves on as
// Tab does; F5 in otros_impuestos derives INGUAT; numeric-pad "*" puts the pending amount into
// goods, services, imports or fuel; numeric-pad "/" accepts the window; Ctrl+E and Ctrl+P set
// the import/export flag. A change of gallons puts the IDP total into otros_impuestos, and the
// button b_impuestos opens the other-taxes menu, whose entries fire "ue_calcular_impuestos"
// with the tax key ("inguat", "timbre_de_prensa", "tap") in the message object.
class u_dw_iva_de_documento : public rt::DataWindow {
public:
    u_dw_iva_de_documento();
    ~u_dw_iva_de_documento() override;

    // A computed field of row 1 as an exact amount; none when it is null or not a number.
    std::optional<rt::Decimal> calculado(const QString& nombre) const;

private:
    rt::Value ue_keydown(const rt::Args& args);
    rt::Value itemchanged(const rt::Args& args);
    rt::Value buttonclicked(const rt::Args& args);
    rt::Value ue_idp_recalcular(const rt::Args&);
    rt::Value ue_calcular_impuestos(const rt::Args&);
    rt::Value ue_menu_impuestos(const rt::Args&);
    w_iva_de_documento* ventana() const;
};
