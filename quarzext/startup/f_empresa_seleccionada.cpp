/*
 * Writes and reads one registry value per user, UltimaEmpresa, under a key built from the registry
 * globals; those must be set before either function is called.
 */
#include "startup/f_empresa_seleccionada.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "platform/Registry.h"

namespace {

// The name is put in lower case, so "Ana" and "ana" share one key.
QString clave_del_usuario(const QString& usuario)
{
    return qz::gs_registro_clave + u'\\' + qz::gs_registro_subclave + QStringLiteral("\\Usuarios\\") + usuario.toLower();
}

} // namespace

std::int16_t f_empresa_seleccionada(const QString& empresa, const QString&)
{
    if (empresa.isEmpty() || qz::gs_usuario.isEmpty())
        return -1;
    return rt::Registry::set(clave_del_usuario(qz::gs_usuario), QStringLiteral("UltimaEmpresa"), empresa) ? 1 : -1;
}

std::optional<QString> qz_ultima_empresa(const QString& usuario)
{
    if (usuario.isEmpty())
        return std::nullopt;
    return rt::Registry::get(clave_del_usuario(usuario), QStringLiteral("UltimaEmpresa"));
}

RT_REGISTER_FUNCTION(f_empresa_seleccionada);
