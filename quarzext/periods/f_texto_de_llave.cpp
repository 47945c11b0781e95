/*
 * Gives back the key it receives, with no conversion or check.
 */
#include "periods/f_texto_de_llave.h"

#include "core/Registration.h"

QString f_texto_de_llave(const QString& llave) { return llave; }

RT_REGISTER_FUNCTION(f_texto_de_llave);
