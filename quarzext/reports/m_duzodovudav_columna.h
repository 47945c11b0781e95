#pragma once

#include "core/Object.h"
#include "core/Value.h"
#include "menu/Menu.h"

namespace rt {
class DataWindow;
}

// ZudavoDariv's column popup, shown on a right-click on a value of a report: "Mostrar solo
// «valor»" keeps the rows whose column shows that value, "Ocultar «valor»" keeps the others
// and "Quitar filtro" shows every row again, through the report's "ue_filtro_parametro" and
// "ue_quitar_filtro". Off a column or a computed field only "Quitar filtro" is offered.
class m_duzodovudav_columna : public rt::Menu {
public:
    m_duzodovudav_columna();
    std::int16_t of_set_columna(rt::DataWindow* reporte, const QString& objeto);
    std::int16_t of_set_enlaces(bool enlaces);
    std::int16_t of_set_valor(const rt::Value& valor);

    const QString& columna() const { return is_columna; }
    bool enlaces() const { return ib_enlaces; }
    const rt::Value& valor() const { return iv_valor; }

private:
    void preparar_textos();
    void filtrar(bool mostrar);

    rt::WeakRef<rt::DataWindow> idw_reporte;
    QString is_columna; // a column or computed field of the report; "" for anything else
    bool ib_texto = false; // the column holds text
    bool ib_enlaces = false;
    rt::Value iv_valor;
};
