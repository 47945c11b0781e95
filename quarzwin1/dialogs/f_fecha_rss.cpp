/*
 * Reads the text with one anchored pattern, builds the moment in the zone the text states and
 * returns the day that moment has in local time. Text of another form, an impossible date or time,
 * or an unknown zone name gives a null date; a missing zone counts as UTC. The weekday is optional
 * and is not compared with the date.
 */
#include "dialogs/f_fecha_rss.h"

#include "core/Registration.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

QDate f_fecha_rss(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral(
        "^\\s*(?:[A-Za-z]{3,9}\\s*,\\s*)?(\\d{1,2})\\s+([A-Za-z]{3,9})\\s+(\\d{2}|\\d{4})\\s+"
        "(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([+-]\\d{4}|[A-Za-z]{1,3})?\\s*(?:\\(.*\\))?\\s*$"));
    static const QHash<QString, int> meses = {
        {QStringLiteral("jan"), 1}, {QStringLiteral("feb"), 2}, {QStringLiteral("mar"), 3}, {QStringLiteral("apr"), 4},
        {QStringLiteral("may"), 5}, {QStringLiteral("jun"), 6}, {QStringLiteral("jul"), 7}, {QStringLiteral("aug"), 8},
        {QStringLiteral("sep"), 9}, {QStringLiteral("oct"), 10}, {QStringLiteral("nov"), 11}, {QStringLiteral("dec"), 12}};
    // Zone names of RFC 822, in minutes east of UTC; military letters count as UTC.
    static const QHash<QString, int> zonas = {
        {QStringLiteral("UT"), 0},     {QStringLiteral("UTC"), 0},    {QStringLiteral("GMT"), 0},
        {QStringLiteral("EST"), -300}, {QStringLiteral("EDT"), -240}, {QStringLiteral("CST"), -360},
        {QStringLiteral("CDT"), -300}, {QStringLiteral("MST"), -420}, {QStringLiteral("MDT"), -360},
        {QStringLiteral("PST"), -480}, {QStringLiteral("PDT"), -420}};

    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return {};
    // Three letters decide, so "March" and "Mar" both give 3; an unknown name gives 0, refused
    // below.
    const int mes = meses.value(m.captured(2).left(3).toLower(), 0);
    int anio = m.captured(3).toInt();
    // Two digits pivot at 50: 49 becomes 2049 and 50 becomes 1950.
    if (m.captured(3).size() == 2)
        anio += anio < 50 ? 2000 : 1900;
    const QDate fecha(anio, mes, m.captured(1).toInt());
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (mes == 0 || !fecha.isValid() || !hora.isValid())
        return {};
    int minutos = 0;
    const QString zona = m.captured(7);
    if (zona.startsWith(u'+') || zona.startsWith(u'-')) {
        // The sign covers hours and minutes alike: "-0330" gives 3 * 60 + 30 = 210, then -210.
        minutos = zona.mid(1, 2).toInt() * 60 + zona.mid(3, 2).toInt();
        if (zona.startsWith(u'-'))
            minutos = -minutos;
    } else if (zona.size() > 1) {
        const auto it = zonas.constFind(zona.toUpper());
        if (it == zonas.constEnd())
            return {};
        minutos = it.value();
    }
    // "5 Mar 2024 23:30 -0600" is 05:30 UTC on the 6th, so a user in UTC gets 6 March.
    const QDateTime momento(fecha, hora, QTimeZone(minutos * 60));
    return momento.toLocalTime().date();
}

RT_REGISTER_FUNCTION(f_fecha_rss);
