#pragma once

#include <QString>

// Stores a value of this user's settings where f_leer_configuracion reads it. 1, or -1 when
// it could not be written.
int f_grabar_configuracion(const QString& clave, const QString& nombre, const QString& valor);
