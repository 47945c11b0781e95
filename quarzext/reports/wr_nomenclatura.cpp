#include "reports/wr_nomenclatura.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"

wr_nomenclatura::wr_nomenclatura()
{
    set_class_name(QStringLiteral("wr_nomenclatura"));
    define_event(QStringLiteral("ue_preopen"), [this](const rt::Args&) {
        set_title(QStringLiteral("Nomenclatura contable de ") + qz::gs_nombre_empresa);
        dw_1()->set_dataobject(QStringLiteral("d_nomenclatura"));
        dw_1()->set_trans_object(of_transaccion_de_reporte());
        ia_argumentos = {rt::Value(qz::gs_empresa)};
        // Posted, so that the window shows first and its first page while the rows arrive.
        ib_ocupado = true;
        dw_1()->post_event(QStringLiteral("ue_recuperar"));
        return rt::Value();
    });
}

RT_REGISTER_CLASS(wr_nomenclatura);
