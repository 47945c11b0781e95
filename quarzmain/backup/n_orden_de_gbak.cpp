/*
 * Builds a gbak run piece by piece, keeping for each piece both the text to show and the arguments
 * to pass. The chained calls set the order of both of_argumentos and of_linea, so the two views
 * cannot drift apart.
 */
#include "backup/n_orden_de_gbak.h"

#include <QRegularExpression>

n_orden_de_gbak::n_orden_de_gbak(QString programa) : programa_(std::move(programa)) {}

n_orden_de_gbak& n_orden_de_gbak::of_switches(const QString& texto)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // " -b -v -t " gives three arguments; without SkipEmptyParts its outer blanks would add empty
    // ones.
    partes_.append({texto + u' ', texto.split(blancos, Qt::SkipEmptyParts)});
    return *this;
}

n_orden_de_gbak& n_orden_de_gbak::of_palabras(const QStringList& palabras)
{
    partes_.append({palabras.join(u' ') + u' ', palabras});
    return *this;
}

n_orden_de_gbak& n_orden_de_gbak::of_argumento(const QString& argumento, const QString& antes, bool comillas)
{
    const QString comilla = comillas ? QStringLiteral("\"") : QString();
    // Quotes go into the shown text only; the argument stays one word even with blanks inside.
    partes_.append({antes + comilla + argumento + comilla, {argumento}});
    return *this;
}

QStringList n_orden_de_gbak::of_argumentos() const
{
    QStringList out;
    for (const Parte& p : partes_)
        out += p.argumentos;
    return out;
}

QString n_orden_de_gbak::of_linea() const
{
    QString out = u'"' + programa_ + QStringLiteral("\" ");
    for (const Parte& p : partes_)
        out += p.texto;
    return out;
}

QString n_orden_de_gbak::of_switches_de_restauracion(const std::optional<QString>& dbversion)
{
    // Create, never replace: a restore that finds the file refuses instead of overwriting it.
    if (dbversion && (*dbversion == u"3.x" || *dbversion == u"4.x"))
        return QStringLiteral("-C -v");
    return QStringLiteral("-C -v -t");
}
