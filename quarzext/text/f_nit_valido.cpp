/*
 * Normalizes the NIT, then computes its check character from the preceding digits and compares it
 * with the last one.
 */
#include "text/f_nit_valido.h"

bool f_nit_valido(const QString& nit)
{
    QString limpio;
    for (const QChar c : nit)
        if (c != u' ' && c != u'-' && c != u'\t' && c != u'\n' && c != u'\r')
            limpio += c.toUpper();
    if (limpio == u"CF")
        return true;
    if (limpio.size() < 2)
        return false;
    int suma = 0;
    const qsizetype n = limpio.size();
    for (qsizetype i = 0; i < n - 1; ++i) {
        const QChar c = limpio[i];
        if (c < u'0' || c > u'9')
            return false;
        suma += (c.unicode() - u'0') * int(n - i);
    }
    // For 576937-K the sum is 35+42+30+36+9+14 = 166, the remainder 1 and the result 10, hence
    // "K". The outer modulus turns 11 into 0.
    const int resto = (11 - suma % 11) % 11;
    return limpio[n - 1] == (resto == 10 ? QChar(u'K') : QChar(char16_t(u'0' + resto)));
}

QString f_nit_no_valido(const QString& nit)
{
    return QStringLiteral("El NIT «%1» no es válido: escriba los dígitos con su dígito verificador (por ejemplo 576937-K) "
                          "o CF para consumidor final.")
        .arg(nit.trimmed());
}
