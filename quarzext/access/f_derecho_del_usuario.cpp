/*
 * Looks up a user's right code for one company and registers the lookup under two names.
 */
#include "access/f_derecho_del_usuario.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::optional<QString> f_derecho_del_usuario(const QString& empresa, const std::optional<QString>& usuario)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !usuario || empresa.isEmpty())
        return std::nullopt;
    QString user = usuario->trimmed().toLower();
    if (user == u"administrador")
        user = QStringLiteral("admin");
    QString code;
    bool code_null = false;
    // The name is compared in lower case on both sides, so a row stored as "Ana" is found for "
    // ANA ". A missing row, a failed query and a null code all end in nullopt.
    const int rc = tr->select_into(QStringLiteral("SELECT derecho FROM derechos WHERE idf_empresa = ? AND LOWER(idf_usuario) = ?"),
                                   {empresa, user}, {rt::Into(code, &code_null)});
    if (rc != 0 || code_null)
        return std::nullopt;
    return code;
}

RT_REGISTER_FUNCTION(f_derecho_del_usuario);
// The name the document windows ask the same lookup by.
RT_REGISTER_FUNCTION_AS(f_derecho_de_usuario, f_derecho_del_usuario);
