#pragma once

#include <QString>

// The next token of `texto`: the text up to the first `separador`, skipping separators that
// come first. The token and the separator after it leave `texto`; without a separator the
// whole text is the token and `texto` is left empty.
QString f_obtener_token(QString& texto, const QString& separador);
