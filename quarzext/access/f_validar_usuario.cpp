/*
 * Checks a login with one query that reads the stored hash and the active flag together; a missing
 * row or a failed query refuses it.
 */
#include "access/f_validar_usuario.h"

#include "access/contrasenas.h"
#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

bool f_validar_usuario(const QString& usuario, const QString& password)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return false;
    QString user = usuario.toLower();
    if (user == u"administrador")
        user = QStringLiteral("admin");
    QString hash;
    QString activo;
    if (tr->select_into(QStringLiteral("SELECT password, activo FROM usuarios WHERE id_usuario = ?"), {user},
                        {rt::Into(hash), rt::Into(activo)}) != 0)
        return false;
    // Only "N" blocks the user here; other values go on to the password check.
    return activo != u"N" && qz::contrasena_valida(hash, password);
}

RT_REGISTER_FUNCTION(f_validar_usuario);
