/*
 * Scans from the left; a text that begins with a separator gives an empty word.
 */
#include "text/f_primera_palabra.h"

#include "core/Registration.h"

QString f_primera_palabra(const QString& texto, const QString& separadores)
{
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (separadores.contains(texto[i]))
            return texto.left(i);
    return texto;
}

RT_REGISTER_FUNCTION(f_primera_palabra);
