/*
 * Trims only the ends; white space between words stays.
 */
#include "text/f_recortar_texto.h"

#include "core/Registration.h"

QString f_recortar_texto(const QString& texto) { return texto.trimmed(); }

RT_REGISTER_FUNCTION(f_recortar_texto);
