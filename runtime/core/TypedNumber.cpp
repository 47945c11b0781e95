/*
 * Checks where the commas stand before any conversion, then removes them and leaves the rest of
 * the syntax to Decimal::parse. So "1,234.56" is parsed as "1234.56", while "12,34" is refused
 * before parsing.
 */
#include "core/TypedNumber.h"

namespace rt {

TypedNumber::Reading TypedNumber::read(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype point = t.indexOf(u'.');
    // The whole part without its sign, so that in "-1,234" the first group is "1" and not "-1".
    const QStringView whole = t.mid(i, (point < 0 ? t.size() : point) - i);
    bool grouped = false;
    if (whole.contains(u',')) {
        // The first group has one to three digits, every other exactly three.
        const QList<QStringView> groups = whole.split(u',');
        // An empty first group, as in ",123", is refused too.
        grouped = groups.first().size() >= 1 && groups.first().size() <= 3;
        for (qsizetype g = 1; grouped && g < groups.size(); ++g)
            grouped = groups[g].size() == 3;
        if (!grouped)
            return {std::nullopt, Fault::Grouping};
    }
    // No comma may follow the point: "1.234,56" has the whole part "1", which passes the check
    // above, and is caught here.
    if (point >= 0 && t.indexOf(u',', point) >= 0)
        return {std::nullopt, Fault::Grouping};
    QString digits = t.toString();
    if (grouped)
        digits.remove(u',');
    const auto d = Decimal::parse(digits);
    if (!d)
        return {std::nullopt, Fault::NotANumber};
    return {d, Fault::None};
}

QString TypedNumber::why(Fault fault)
{
    if (fault == Fault::Grouping)
        return QStringLiteral("la coma separa los miles en grupos de tres cifras y el punto, los decimales (1,234.56)");
    return {};
}

} // namespace rt
