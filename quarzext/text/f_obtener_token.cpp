#include "text/f_obtener_token.h"

#include "core/Registration.h"

// For ";;a;b" and ";" it returns "a" and leaves "b".
QString f_obtener_token(QString& texto, const QString& separador)
{
    // Every text starts with an empty separator, and removing it changes nothing, so without this
    // test the loop would not end.
    if (!separador.isEmpty())
        while (texto.startsWith(separador))
            texto.remove(0, separador.size());
    const qsizetype at = separador.isEmpty() ? -1 : texto.indexOf(separador);
    if (at < 0) {
        const QString token = texto;
        texto.clear();
        return token;
    }
    const QString token = texto.left(at);
    texto.remove(0, at + separador.size());
    return token;
}

RT_REGISTER_FUNCTION(f_obtener_token);
