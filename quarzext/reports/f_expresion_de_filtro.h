#pragma once

#include <QString>

// The filter expression of a criterion: "columna<TAB>valor" keeps the rows whose column shows
// that value (the value quoted and escaped, so quotes and tildes in it are data); any other
// text is taken as an expression already.
QString f_expresion_de_filtro(const QString& criterio);
