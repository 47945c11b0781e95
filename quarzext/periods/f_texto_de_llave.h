#pragma once

#include <QString>

// A key as the text that a DataWindow's initial value takes. Keys are texts already.
QString f_texto_de_llave(const QString& llave);
