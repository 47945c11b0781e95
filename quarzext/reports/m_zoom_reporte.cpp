/*
 * Offers fixed zoom steps in a popup and applies the chosen one to a report's print preview.
 * of_set_objetos has to come first: without a live report a choice does nothing, and without a
 * zoom box only the report changes.
 */
#include "reports/m_zoom_reporte.h"

#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "win/UserObject.h"

#include <QLineEdit>

namespace {

constexpr int k_pasos[] = {50, 65, 75, 85, 100, 125, 150, 200, 250};

} // namespace

m_zoom_reporte::m_zoom_reporte() : rt::Menu(QStringLiteral("m_zoom_reporte"))
{
    rt::MenuTable tabla;
    // `paso` is captured by value, so each item keeps its own step after the loop: 125 gives the
    // item m_125, shown as "125 %".
    for (int paso : k_pasos)
        tabla.push_back({.name = QStringLiteral("m_%1").arg(paso), .text = QStringLiteral("%1 %").arg(paso),
                         .clicked = [this, paso](rt::MenuItem&) { aplicar(paso); }});
    const rt::MenuDefinition d{QStringLiteral("m_zoom_reporte"), {&tabla}, {}};
    build(d);
    define_event(QStringLiteral("of_set_objetos"), [this](const rt::Args& a) {
        return rt::Value(of_set_objetos(dynamic_cast<rt::DataWindow*>(a.value(0).to_object()),
                                        dynamic_cast<rt::UserObject*>(a.value(1).to_object())));
    });
}

std::int16_t m_zoom_reporte::of_set_objetos(rt::DataWindow* reporte, rt::UserObject* zoom)
{
    idw_reporte = reporte;
    isle_zoom = zoom;
    return 1;
}

void m_zoom_reporte::aplicar(int zoom)
{
    rt::DataWindow* dw = idw_reporte.get();
    if (!dw)
        return;
    dw->modify(QStringLiteral("datawindow.print.preview.zoom=%1").arg(zoom));
    // The box shows what the report answers when asked, not the number requested, so the two agree
    // even if the report did not take it.
    if (rt::UserObject* sle = isle_zoom.get())
        if (auto* e = qobject_cast<QLineEdit*>(sle->widget()))
            e->setText(dw->describe(QStringLiteral("datawindow.print.preview.zoom")) + u'%');
}

RT_REGISTER_CLASS(m_zoom_reporte);
