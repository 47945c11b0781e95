#pragma once

#include <QLocale>
#include <QString>

// A count with its noun, in the singular for one: "1 fila", "3 filas". The number is written
// as `numeros` writes it (the C locale: no grouping).
QString f_cantidad_de(qint64 n, const QString& singular, const QString& plural, const QLocale& numeros = QLocale::c());
