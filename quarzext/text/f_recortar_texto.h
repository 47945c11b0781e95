#pragma once

#include <QString>

// `texto` without the white space (blanks, tabs, line breaks) at both ends.
QString f_recortar_texto(const QString& texto);
