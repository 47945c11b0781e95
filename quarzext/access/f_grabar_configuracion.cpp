/*
 * Writes one value under the settings key that clave_de_registro builds from `clave`, turning the
 * store's answer into 1 or -1.
 */
#include "access/f_grabar_configuracion.h"

#include "core/Registration.h"
#include "platform/Registry.h"
#include "settings/n_configuracion_del_programa.h"

int f_grabar_configuracion(const QString& clave, const QString& nombre, const QString& valor)
{
    return rt::Registry::set(n_configuracion_del_programa::actual().clave_de_registro(clave), nombre, valor) ? 1 : -1;
}

RT_REGISTER_FUNCTION(f_grabar_configuracion);
