/*
 * Tells whether a user's stored hash was made from the blank password, by checking the empty text
 * against it.
 */
#include "access/f_password_en_blanco.h"

#include "access/contrasenas.h"
#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::optional<bool> f_password_en_blanco(const QString& usuario)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr)
        return std::nullopt;
    QString user = usuario.trimmed().toLower();
    if (user == u"administrador")
        user = QStringLiteral("admin");
    QString hash;
    const int rc = tr->select_into(QStringLiteral("SELECT password FROM usuarios WHERE id_usuario = ?"), {user}, {rt::Into(hash)});
    if (rc == 100)
        return false; // an unknown name gets no hint
    if (rc != 0)
        return std::nullopt;
    // A row with an empty hash gives false, since contrasena_valida refuses an empty hash before
    // it compares anything.
    return qz::contrasena_valida(hash, QString());
}

RT_REGISTER_FUNCTION(f_password_en_blanco);
