#include "reportes/wr_movimiento_una_sola_cuenta.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"

wr_movimiento_una_sola_cuenta::wr_movimiento_una_sola_cuenta()
{
    set_class_name(QStringLiteral("wr_movimiento_una_sola_cuenta"));
    ib_ayuda = true;
    il_tema_de_ayuda = 1101;
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(QStringLiteral("Movimiento de una cuenta"));
        dw_1()->set_dataobject(QStringLiteral("d_movimiento_una_sola_cuenta"));
        dw_1()->set_trans_object(qz::transaccion());
        // The company is given; the account, periods and range are asked for.
        ia_argumentos = {rt::Value(qz::gs_empresa)};
        // Posted, so that the window shows first and its first page while the rows arrive.
        ib_ocupado = true;
        dw_1()->post_event(QStringLiteral("ue_recuperar"));
        return rt::Value();
    });
}

RT_REGISTER_CLASS(wr_movimiento_una_sola_cuenta);
