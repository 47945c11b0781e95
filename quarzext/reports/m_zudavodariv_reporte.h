#pragma once

#include "core/Object.h"
#include "menu/Menu.h"

namespace rt {
class DataWindow;
class Window;
}

// ZudavoDariv's report popup: filter the report, take the filter off, add an annex to the
// report or see its annexes. Shown by the report viewer, which hands it the report window,
// the report, the user, the report window's class and the report's DataWindow object.
class m_zudavodariv_reporte : public rt::Menu {
public:
    m_zudavodariv_reporte();
    std::int16_t of_preparar(rt::Window* ventana, rt::DataWindow* reporte, const QString& usuario,
                             const QString& clase, const QString& objeto);

    const QString& usuario() const { return is_usuario; }
    const QString& clase() const { return is_clase; }
    const QString& objeto() const { return is_objeto; }

private:
    rt::WeakRef<rt::Window> iw_ventana;
    rt::WeakRef<rt::DataWindow> idw_reporte;
    QString is_usuario;
    QString is_clase;
    QString is_objeto;
};
