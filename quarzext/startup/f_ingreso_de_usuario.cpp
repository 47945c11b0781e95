#include "startup/f_ingreso_de_usuario.h"

#include "access/contrasenas.h"
#include "app/globals.h"
#include "core/Application.h"
#include "core/ClassRegistry.h"
#include "db/Transaction.h"
#include "services/n_administrador_de_conexiones.h"
#include "win/Window.h"

QString f_ingreso_de_usuario()
{
    if (rt::ClassRegistry::instance().contains(QStringLiteral("w_login"))) {
        rt::Window::open_response(QStringLiteral("w_login"));
        return rt::Application::instance().message().string_parm;
    }
    // Until the login window is installed, only an administrator without a password (the
    // demo database) gets in; anybody else is refused.
    rt::Transaction* tr = qz::gn_conexion ? qz::gn_conexion->of_get_transaccion() : nullptr;
    if (!tr)
        return {};
    QString hash;
    if (tr->select_into(QStringLiteral("SELECT password FROM usuarios WHERE id_usuario = 'admin'"), {}, {rt::Into(hash)}) != 0)
        return {};
    return qz::contrasena_valida(hash, QString()) ? QStringLiteral("admin") : QString();
}
