/*
 * Signs a user in against the profile already chosen. create_controls fills a one-row form with
 * the profile's name and its remembered user, and the posted ue_postopen may add a hint about a
 * blank password. aceptar normalizes the name, has f_validar_usuario check it, then either stores
 * the name for next time and closes with it, or counts a failure. Both gs_perfil and
 * gs_perfil_nombre must be set before the controls are created.
 */
#include "access/w_login.h"

#include "app/globals.h"
#include "core/FunctionRegistry.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "dw/view/DataWindow.h"
#include "services/f_has_blank_password.h"
#include "win/MessageBox.h"

#include <QPalette>
#include <QRect>

namespace {

// The picture folder of the program, inside the program itself.
const QString k_graficas = QStringLiteral(":/graficas/");

// Builds the settings section for this profile, used both to read the last user and to store it: a
// profile key "norte" gives "Perfiles\norte".
QString clave_del_perfil() { return QStringLiteral("Perfiles\\") + qz::gs_perfil; }

// Packs a color with red in the lowest byte, the order a DataWindow color takes: pure green (0,
// 255, 0) becomes 256 * 255 = 65280.
std::int32_t color_de(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

} // namespace

w_login::w_login() : w_dialogo_de_acceso(QStringLiteral("w_login"))
{
    define_event(QStringLiteral("open"), &w_login::open);
    define_event(QStringLiteral("ue_postopen"), &w_login::ue_postopen);
}

w_login::~w_login() = default;

void w_login::create_controls()
{
    set_title(QStringLiteral("Ingreso al sistema"));
    resize(2000, 680);
    crear_controles(QStringLiteral("d_login"), QStringLiteral("dialog-password-symbolic"), QRect(260, 40, 1680, 420));
    dw_1()->set_script(QStringLiteral("buttonclicked"), [this](const rt::Args& a) {
        cambiar_mascara(a.value(2).string_or());
        return rt::Value();
    });

    // The form: the window's background, one row, the profile and its last user.
    rt::DataWindow& dw = *dw_1();
    dw.modify(QStringLiteral("datawindow.color=%1").arg(color_de(widget()->palette().color(QPalette::Window))));
    dw.insert_row(0);
    dw.set_item(1, u"perfil", qz::gs_perfil_nombre);
    rt::Value usuario = rt::FunctionRegistry::instance().call(QStringLiteral("f_leer_configuracion"),
                                                              {clave_del_perfil(), QStringLiteral("usuario")});
    // Only an empty answer is replaced by "admin"; a null one stays null in the form, and
    // ue_postopen then gives no hint.
    if (!usuario.is_null() && usuario.to_string().isEmpty())
        usuario = QStringLiteral("admin");
    dw.set_item(1, u"usuario", usuario);
    dw.set_column(QStringLiteral("password"));
}

rt::Value w_login::open(const rt::Args&)
{
    post_event(QStringLiteral("ue_postopen"));
    return {};
}

rt::Value w_login::ue_postopen(const rt::Args&)
{
    // For support, and for whoever starts the program and waits for it to be ready.
    rt::log_info(QStringLiteral("La ventana de ingreso espera al usuario."));
    // Only the proposed "admin" gets the hint; nobody else's password is looked at.
    const rt::Value usuario = dw_1()->get_item(1, u"usuario");
    if (usuario.is_null() || usuario.to_string() != u"admin")
        return {};
    if (f_has_blank_password(QStringLiteral("admin")))
        dw_1()->set_item(1, u"advertencia", QStringLiteral("Sin password. Solo [ENTER]"));
    return {};
}

void w_login::aceptar()
{
    rt::DataWindow& dw = *dw_1();
    // A refused edit leaves the window open and does not count as an attempt.
    if (dw.accept_text() == -1)
        return;
    // A null user or password goes out as "", never as null.
    QString usuario = dw.get_item(1, u"usuario").string_or().toLower();
    if (usuario == u"administrador")
        usuario = QStringLiteral("admin");
    const QString password = dw.get_item(1, u"password").string_or();

    auto& funciones = rt::FunctionRegistry::instance();
    // A null result, or one that cannot be read as a boolean, counts as a rejection.
    if (funciones.call(QStringLiteral("f_validar_usuario"), {usuario, password}).to_bool().value_or(false)) {
        funciones.call(QStringLiteral("f_grabar_configuracion"), {clave_del_perfil(), QStringLiteral("usuario"), usuario});
        close_with_return(usuario);
        return;
    }
    ++ii_intentos;
    // Who was tried, never with what.
    rt::log_info(QStringLiteral("Ingreso rechazado del usuario «%1» (intento %2 de 3)").arg(usuario).arg(ii_intentos));
    // Failures 1 and 2 show the message with their number; the third closes with "" and shows
    // none.
    if (ii_intentos >= 3) {
        close_with_return(QString());
        return;
    }
    rt::message_box(QStringLiteral("Error"), QStringLiteral("Conteo de usuario/password incorrecto %1").arg(ii_intentos));
}

void w_login::cambiar_mascara(const QString& boton)
{
    if (boton != u"b_password")
        return;
    rt::DataWindow& dw = *dw_1();
    // The control's own property is the state, so no separate flag can drift from it. An answer
    // other than "yes" or "no" changes neither the field nor the picture.
    const QString mascara = dw.describe(QStringLiteral("password.edit.password"));
    QString imagen;
    if (mascara == u"yes") {
        dw.modify(QStringLiteral("password.edit.password='no'"));
        imagen = QStringLiteral("pass_asterisks16.png");
    } else if (mascara == u"no") {
        dw.modify(QStringLiteral("password.edit.password='yes'"));
        imagen = QStringLiteral("pass_text16.png");
    } else {
        return;
    }
    dw.modify(QStringLiteral("b_password.Filename='%1'").arg(k_graficas + imagen));
}

RT_REGISTER_CLASS(w_login);
