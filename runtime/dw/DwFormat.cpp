/*
 * Turns a Value into display text under a format string. `apply` splits the format into sections,
 * picks one by whether the value is null, zero, negative or of some other type, and hands it to
 * `number`, `date_time` or `text`; an empty format goes to `plain`. Splitting leaves quotes and
 * backslashes in the sections, because the section is scanned again when it is filled in. Nothing
 * is kept between calls except a constant locale for day and month names.
 */
#include "dw/DwFormat.h"

#include <QLocale>
#include <QStringList>

namespace rt {

namespace {

// Cuts the format at semicolons outside quotes. The list has at least one part, so `parts[0]`
// exists for any format; "0;(0)" gives "0" and "(0)", and a trailing semicolon adds an empty last
// part.
QStringList sections(const QString& format)
{
    QStringList out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"')
            quoted = !quoted;
        // An escape is copied whole, so an escaped quote does not toggle `quoted` and an escaped
        // semicolon does not cut the section.
        if (c == u'\\' && i + 1 < format.size()) {
            current += c;
            current += format[++i];
            continue;
        }
        if (c == u';' && !quoted) {
            out += current;
            current.clear();
            continue;
        }
        current += c;
    }
    out += current;
    return out;
}

bool is_number_placeholder(QChar c) { return c == u'#' || c == u'0'; }

QString group_thousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: with
        // "1234567", before index 1 (six left) and index 4 (three left), giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// A format's literal text: quotes dropped, backslash escapes taken.
QString literal(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'"')
            continue;
        if (s[i] == u'\\' && i + 1 < s.size()) {
            out += s[++i];
            continue;
        }
        out += s[i];
    }
    return out;
}

// Day and month names come from this fixed locale, so they do not change with the machine's
// settings.
const QLocale& spanish()
{
    static const QLocale l(QLocale::Spanish, QLocale::Guatemala);
    return l;
}

} // namespace

QString DwFormat::plain(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Date: return v.to_date()->toString(QStringLiteral("dd/MM/yyyy"));
    case Value::Type::DateTime: return v.to_datetime()->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Value::Type::Time: return v.to_time()->toString(QStringLiteral("HH:mm:ss"));
    default: return v.to_string();
    }
}

QString DwFormat::apply(const Value& v, const QString& format)
{
    if (format.isEmpty() || format.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0)
        return plain(v);
    const QStringList parts = sections(format);
    // Null must be settled before the type tests below; it shows as empty text unless the format
    // has a fourth section.
    if (v.is_null())
        return parts.size() >= 4 ? text(QString(), parts[3]) : QString();
    if (v.is_number()) {
        const Decimal d = v.to_decimal().value_or(Decimal());
        // Zero and sign are tested on the unrounded value. With fewer than three sections zero
        // uses the first one.
        if (d.is_zero() && parts.size() >= 3)
            return number(d, parts[2], false);
        // The negative section brings its own sign marks, so it gets the absolute value: -5 under
        // "0;(0)" shows "(5)".
        if (d.sign() < 0 && parts.size() >= 2)
            return number(d.abs(), parts[1], false);
        return number(d, parts[0], true);
    }
    switch (v.type()) {
    case Value::Type::Date:
    case Value::Type::DateTime: return date_time(*v.to_datetime(), parts[0]);
    // A time has no date of its own; 1900-01-01 only fills the QDateTime that `date_time` takes.
    case Value::Type::Time: return date_time(QDateTime(QDate(1900, 1, 1), *v.to_time()), parts[0]);
    case Value::Type::String: return text(v.to_string(), parts[0]);
    default: return plain(v);
    }
}

QString DwFormat::number(const Decimal& value, const QString& section, bool sign)
{
    // Pattern: literal prefix, placeholders, literal suffix.
    int first = -1, last = -1;
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (c == u'\\') {
            ++i;
            continue;
        }
        // Point and comma count as pattern only after the first placeholder; before it they stay
        // in the literal prefix.
        if (!quoted && (is_number_placeholder(c) || ((c == u'.' || c == u',') && first >= 0))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return literal(section);
    const QString pattern = section.mid(first, last - first + 1);
    QString prefix = literal(section.left(first));
    QString suffix = literal(section.mid(last + 1));

    Decimal d = value;
    // A percent sign in the literal text scales the value, so 0.25 under "0%" shows "25%". This
    // must come before rounding, or two digits would be lost.
    if (prefix.contains(u'%') || suffix.contains(u'%'))
        d = d * Decimal(100);
    const int point = int(pattern.indexOf(u'.'));
    const QString int_part = point < 0 ? pattern : pattern.left(point);
    const QString frac_part = point < 0 ? QString() : pattern.mid(point + 1);
    const int max_dec = int(frac_part.count(u'0') + frac_part.count(u'#'));
    const int min_dec = int(frac_part.count(u'0'));
    const int min_int = int(int_part.count(u'0'));
    const bool grouping = int_part.contains(u',');

    // Both "0" and "#" allow a decimal, so rounding goes to their total; the optional ones are
    // trimmed afterwards.
    d = d.rescaled(max_dec);
    if (!d.is_valid())
        return QStringLiteral("#");
    const bool negative = d.sign() < 0;
    QString digits = d.abs().to_string();
    QString whole = digits, frac;
    const int dot = int(digits.indexOf(u'.'));
    if (dot >= 0) {
        whole = digits.left(dot);
        frac = digits.mid(dot + 1);
    }
    // Under "0.0##" the value 2.5 is first "2.500" and loses zeros down to the one required
    // decimal, giving "2.5".
    while (frac.size() > min_dec && frac.endsWith(u'0'))
        frac.chop(1);
    // Without a "0" before the point, a lone zero is dropped when decimals follow: 0.5 under
    // "#.##" shows ".5".
    if (whole == QLatin1String("0") && min_int == 0 && !frac.isEmpty())
        whole.clear();
    while (whole.size() < min_int)
        whole.prepend(u'0');
    if (grouping)
        whole = group_thousands(whole);
    QString out = whole;
    if (!frac.isEmpty())
        out += u'.' + frac;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // The sign was taken after rounding and goes ahead of the whole prefix, so a currency mark
    // follows the minus.
    if (negative && sign)
        prefix.prepend(u'-');
    return prefix + out + suffix;
}

QString DwFormat::date_time(const QDateTime& dt, const QString& format)
{
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out;
    bool after_hour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'"') {
            const int end = int(format.indexOf(u'"', i + 1));
            // A quote that is not closed takes the rest of the format as literal text.
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? int(format.size()) : end + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < format.size()) {
            out += format[i + 1];
            i += 2;
            continue;
        }
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < format.size() && format[i + run].toLower() == lc)
            ++run;
        switch (lc.unicode()) {
        case 'd':
            if (run >= 4)
                out += spanish().dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 3)
                out += spanish().dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += QString::number(date.day()).rightJustified(run, u'0');
            break;
        case 'm': {
            // Minutes right after an hour or right before seconds; months otherwise.
            int k = i + run;
            while (k < format.size() && !format[k].isLetter())
                ++k;
            // In "hh:mm" the hour decides, in "mm:ss" the seconds ahead do, and in "dd/mm/yyyy"
            // neither applies, so "mm" is the month.
            const bool minutes = after_hour || (k < format.size() && format[k].toLower() == u's');
            if (minutes && run <= 2)
                out += QString::number(time.minute()).rightJustified(run, u'0');
            else if (run >= 4)
                out += spanish().monthName(date.month(), QLocale::LongFormat);
            else if (run == 3)
                out += spanish().monthName(date.month(), QLocale::ShortFormat);
            else
                out += QString::number(date.month()).rightJustified(run, u'0');
            break;
        }
        case 'y':
            out += run <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0') : QString::number(date.year());
            break;
        case 'h': out += QString::number(time.hour()).rightJustified(std::min(run, 2), u'0'); break;
        case 's': out += QString::number(time.second()).rightJustified(std::min(run, 2), u'0'); break;
        // Milliseconds are widened to six digits and cut to the run: 45 ms is "045000", so "fff"
        // shows "045".
        case 'f': out += QString::number(time.msec() * 1000).rightJustified(6, u'0').left(run); break;
        default: out += format.mid(i, run); break;
        }
        // Separators leave the flag alone, so the colon in "hh:mm" does not break the link between
        // hour and minutes.
        if (lc.isLetter())
            after_hour = lc == u'h';
        i += run;
    }
    return out;
}

QString DwFormat::text(const QString& s, const QString& format)
{
    // Without "@" the format does not show the value at all: its literal text stands in for it.
    if (!format.contains(u'@'))
        return format.isEmpty() ? s : literal(format);
    QString out;
    int k = 0;
    for (QChar c : format) {
        if (c == u'@')
            out += k < s.size() ? s[k++] : u' ';
        else
            out += c;
    }
    return out;
}

} // namespace rt
