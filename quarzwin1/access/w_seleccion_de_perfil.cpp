/*
 * Lets the user pick a connection profile from a grid. The path arrives as the window's string
 * parameter; open loads the file's profiles into dw_1, and row-focus events keep the highlight on
 * the current row. A double-click goes through the accept button, so it ends in the same aceptar
 * as the other ways of accepting.
 */
#include "access/w_seleccion_de_perfil.h"

#include "access/n_archivo_de_perfiles.h"
#include "app/globals.h"
#include "core/Application.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "win/Units.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>

w_seleccion_de_perfil::w_seleccion_de_perfil() : w_dialogo_de_acceso(QStringLiteral("w_seleccion_de_perfil"))
{
    define_event(QStringLiteral("open"), &w_seleccion_de_perfil::open);
}

w_seleccion_de_perfil::~w_seleccion_de_perfil() = default;

void w_seleccion_de_perfil::create_controls()
{
    set_title(QStringLiteral("Perfil de conexión"));
    // The size is set before crear_controles, which fixes the window at whatever size it has by
    // then.
    resize(2000, 1160);
    st_1_ = new QLabel(QStringLiteral("Seleccione el perfil de conexión con el que desea trabajar:"), widget());
    st_1_->setObjectName(QStringLiteral("st_1"));
    st_1_->setGeometry(rt::Units::to_px(300, 56, 1640, 80));
    crear_controles(QStringLiteral("d_seleccion_de_perfil"), QStringLiteral("network-server-symbolic"),
                    QRect(300, 160, 1640, 760));
    // Read by what it lists, not by the window's title.
    dw_1()->widget()->setAccessibleName(QStringLiteral("Perfiles de conexión"));

    dw_1()->set_script(QStringLiteral("doubleclicked"), [this](const rt::Args&) {
        pb_aceptar()->click();
        return rt::Value();
    });
    dw_1()->set_script(QStringLiteral("rowfocuschanged"), [this](const rt::Args& a) {
        resaltar(a.value(0).int_or(0));
        return rt::Value();
    });
}

rt::Value w_seleccion_de_perfil::open(const rt::Args&)
{
    of_cargar_perfiles(rt::Application::instance().message().string_parm);
    return {};
}

void w_seleccion_de_perfil::of_cargar_perfiles(const QString& archivo)
{
    const n_archivo_de_perfiles perfiles(archivo);
    for (const QString& clave : perfiles.claves()) {
        const int fila = dw_1()->insert_row(0);
        // The key goes into the row exactly as claves gives it, because aceptar returns it from
        // there and it names the profile's section.
        dw_1()->set_item(fila, u"perfil", clave);
        dw_1()->set_item(fila, u"nombre", perfiles.nombre(clave));
    }
    // The first row became current as the grid filled, without a row-focus event of its own.
    resaltar(dw_1()->get_row());
}

void w_seleccion_de_perfil::resaltar(int fila)
{
    // Row 0 stands for all rows: clearing them first keeps a single row highlighted. With an empty
    // grid fila is 0 and nothing is selected.
    dw_1()->select_row(0, false);
    if (fila > 0)
        dw_1()->select_row(fila, true);
}

void w_seleccion_de_perfil::aceptar()
{
    const int fila = dw_1()->get_row();
    if (fila == 0)
        return;
    const QString clave = dw_1()->get_item_string(fila, u"perfil");
    // Set before closing, since the login form shows this name. Cancelling does not pass here and
    // leaves the previous name in place.
    qz::gs_perfil_nombre = dw_1()->get_item_string(fila, u"nombre");
    close_with_return(clave);
}

RT_REGISTER_CLASS(w_seleccion_de_perfil);
