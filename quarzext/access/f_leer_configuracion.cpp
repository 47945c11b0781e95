/*
 * Reads one value from the key clave_de_registro builds from `clave`; a missing value and an empty
 * one look alike.
 */
#include "access/f_leer_configuracion.h"

#include "core/Registration.h"
#include "platform/Registry.h"
#include "settings/n_configuracion_del_programa.h"

QString f_leer_configuracion(const QString& clave, const QString& nombre)
{
    return rt::Registry::get(n_configuracion_del_programa::actual().clave_de_registro(clave), nombre).value_or(QString());
}

RT_REGISTER_FUNCTION(f_leer_configuracion);
