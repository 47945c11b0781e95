/*
 * Joins the number and the noun with a blank; zero and negative counts take the plural.
 */
#include "text/f_cantidad_de.h"

QString f_cantidad_de(qint64 n, const QString& singular, const QString& plural, const QLocale& numeros)
{
    return numeros.toString(n) + u' ' + (n == 1 ? singular : plural);
}
