#pragma once

#include <QString>

// `texto` up to the first of the characters of `separadores`; the whole text when none occurs.
QString f_primera_palabra(const QString& texto, const QString& separadores);
