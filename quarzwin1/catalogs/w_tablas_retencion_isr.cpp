#include "catalogs/w_tablas_retencion_isr.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "sheets/vo_barra_de_botones.h"
#include "win/Units.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

int ancho(const QWidget* w) { return rt::Units::from_px_x(w->width()); }
int alto(const QWidget* w) { return rt::Units::from_px_y(w->height()); }

} // namespace

w_tablas_retencion_isr::w_tablas_retencion_isr()
{
    set_class_name(QStringLiteral("w_tablas_retencion_isr"));
    set_dataobject(QStringLiteral("d_tablas_retencion_isr"));
    define_event(QStringLiteral("resize"), &w_tablas_retencion_isr::resize_event);
}

void w_tablas_retencion_isr::create_controls()
{
    w_catalogo_base::create_controls();
    set_title(QStringLiteral("Tablas de retención del ISR"));
    tab_1()->setTabText(0, QStringLiteral("Tramos por régimen"));
    // The designed places of the controls, from which the window fits itself.
    w_catalogo_base::of_ajustar_controles();
}

void w_tablas_retencion_isr::of_ajustar_controles()
{
    ib_ajustando = true;
    if (!ib_ventana_ajustada) {
        ib_ventana_ajustada = true;
        resize(width(), ii_margen_alto + alto(tab_1()) + uo_barra()->height() + 45);
        resize(ancho(tab_1()) + ii_margen_ancho + 10, height());
    }
    dw_1()->move(5, 5);
    dw_1()->resize(ancho(tabpage_1()) - 10 - ii_margen_ancho, dw_1()->height());
    ib_ajustando = false;
    // Later changes of the page come from the window's size: the grid follows them whole.
    if (ib_grilla_sigue_a_la_pagina)
        ajustar_grilla();
    ib_grilla_sigue_a_la_pagina = true;
}

void w_tablas_retencion_isr::ajustar_grilla()
{
    // Every row stays within reach: the grid is as high as the page, less its margin.
    dw_1()->resize(ancho(tabpage_1()) - 10, alto(tabpage_1()) - 10);
}

rt::Value w_tablas_retencion_isr::resize_event(const rt::Args&)
{
    if (ib_ajustando)
        return {};
    QTabWidget* tab = tab_1();
    tab->resize(rt::Units::to_px_x(width() - ii_margen_ancho - 85), rt::Units::to_px_y(height() - ii_margen_alto - 180));
    ajustar_grilla();
    cb_cerrar()->move(tab->x() + tab->width() - cb_cerrar()->width(), cb_cerrar()->y());
    return {};
}

RT_REGISTER_CLASS(w_tablas_retencion_isr);
