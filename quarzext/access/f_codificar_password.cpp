#include "access/f_codificar_password.h"

#include "access/contrasenas.h"
#include "core/Registration.h"

QString f_codificar_password(const QString& texto, const QString& usuario)
{
    // The callers name the user; a salted hash needs no user name to differ between users
    // with one password, so it is not mixed in.
    Q_UNUSED(usuario);
    return qz::hash_de_contrasena(texto);
}

// A hash that could not be made travels as null.
RT_REGISTER_FUNCTION_AS(f_codificar_password, [](const QString& texto, const QString& usuario) {
    const QString guardado = f_codificar_password(texto, usuario);
    return guardado.isEmpty() ? std::nullopt : std::optional<QString>(guardado);
});
