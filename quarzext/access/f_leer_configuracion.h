#pragma once

#include <QString>

// A value of this user's settings, under the program's key of the settings store followed
// by `clave` ("Perfiles\Local"); "" when nothing is stored.
QString f_leer_configuracion(const QString& clave, const QString& nombre);
