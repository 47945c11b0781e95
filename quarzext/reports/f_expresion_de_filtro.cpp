#include "reports/f_expresion_de_filtro.h"

#include "core/Registration.h"

QString f_expresion_de_filtro(const QString& criterio)
{
    const qsizetype tab = criterio.indexOf(u'\t');
    if (tab < 0)
        return criterio;
    QString valor = criterio.mid(tab + 1);
    valor.replace(u'~', QStringLiteral("~~")).replace(u'\'', QStringLiteral("~'")).replace(u'"', QStringLiteral("~\""));
    // No raw tab or line break in the text, so that it can be handed on as an expression.
    valor.replace(u'\t', QStringLiteral("~t")).replace(u'\n', QStringLiteral("~n")).replace(u'\r', QStringLiteral("~r"));
    return QStringLiteral("string(%1) = '%2'").arg(criterio.left(tab).trimmed(), valor);
}

RT_REGISTER_FUNCTION(f_expresion_de_filtro);
