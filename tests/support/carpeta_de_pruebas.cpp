/*
 * Returns the folder held by the QZ_CARPETA_DE_PRUEBAS macro, which must expand to a string
 * literal.
 */
#include "support/carpeta_de_pruebas.h"

QString carpeta_de_pruebas()
{
    return QStringLiteral(QZ_CARPETA_DE_PRUEBAS);
}
