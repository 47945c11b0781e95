/*
 * Translates between a column's type text, its kind and the values its items may hold.
 * set_coltype() sets the kind, with a length or scale where the text gives one, and the type and
 * value methods choose their result by it. coerce() decides what the column accepts: it answers a
 * converted value, a null, or nullopt as a refusal. takes_as_is() is a shortcut whose yes has to
 * agree with coerce(), and initial_value() sends number texts through coerce() as well.
 */
#include "dw/DwColumn.h"

#include <QRegularExpression>

namespace rt {

QString DwColumn::coltype() const
{
    switch (kind) {
    case Kind::Char: return QStringLiteral("char(%1)").arg(length);
    case Kind::Decimal: return QStringLiteral("decimal(%1)").arg(scale);
    case Kind::Number: return QStringLiteral("number");
    case Kind::Long: return QStringLiteral("long");
    case Kind::Int: return QStringLiteral("int");
    case Kind::Real: return QStringLiteral("real");
    case Kind::Date: return QStringLiteral("date");
    case Kind::DateTime: return QStringLiteral("datetime");
    case Kind::Time: return QStringLiteral("time");
    }
    return {};
}

// The members are assigned only after the checks, so a refused text leaves the column as it was. "
// Decimal( 2 ) " is accepted and sets scale 2.
bool DwColumn::set_coltype(const QString& text)
{
    // At most five digits are matched, so the later toInt() cannot overflow.
    static const QRegularExpression sized(QStringLiteral("^\\s*(char|decimal)\\s*\\(\\s*(\\d{1,5})\\s*\\)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = sized.match(text);
    if (m.hasMatch()) {
        const bool is_char = m.captured(1).compare(QLatin1String("char"), Qt::CaseInsensitive) == 0;
        const int n = m.captured(2).toInt();
        if (!is_char && n > Decimal::max_scale)
            return false;
        // The conditional below names the member itself: n goes into length for a char and into
        // scale for a decimal, and the other one keeps its value.
        kind = is_char ? Kind::Char : Kind::Decimal;
        (is_char ? length : scale) = n;
        return true;
    }
    // A bare "char" or "decimal" changes the kind alone; length and scale stay as they were.
    const QString t = text.trimmed().toLower();
    static const QMap<QString, Kind> plain = {
        {"number", Kind::Number}, {"long", Kind::Long},         {"int", Kind::Int},   {"real", Kind::Real},
        {"date", Kind::Date},     {"datetime", Kind::DateTime}, {"time", Kind::Time}, {"decimal", Kind::Decimal},
        {"char", Kind::Char},
    };
    const auto it = plain.find(t);
    if (it == plain.end())
        return false;
    kind = *it;
    return true;
}

ExprType DwColumn::expr_type() const
{
    switch (kind) {
    case Kind::Char: return ExprType::String;
    case Kind::Date: return ExprType::Date;
    case Kind::DateTime: return ExprType::DateTime;
    case Kind::Time: return ExprType::Time;
    default: return ExprType::Number;
    }
}

// A contained null means the null was accepted, while nullopt means the value was refused, so
// callers must tell the two apart.
std::optional<Value> DwColumn::coerce(const Value& v) const
{
    if (v.is_null())
        return Value();
    switch (kind) {
    case Kind::Char:
        if (v.type() != Value::Type::String)
            return std::nullopt;
        return v;
    case Kind::Decimal:
    case Kind::Number:
    case Kind::Real: {
        if (!v.is_number())
            return std::nullopt;
        // Doubles stay doubles in number and real columns. Any other number there, an integer for
        // instance, becomes a decimal below.
        if (v.type() == Value::Type::Double && kind != Kind::Decimal)
            return v;
        const auto d = v.to_decimal();
        if (!d || !d->is_valid())
            return std::nullopt;
        // Items of a decimal(s) column carry s decimals, as the database gives them back,
        // unless that would drop digits.
        if (kind == Kind::Decimal && d->scale() < scale) {
            // In decimal(2), 12.5 becomes 12.50, while 1.234 never gets here and keeps its three
            // decimals. If widening gives no valid decimal, the value is returned with the scale
            // it came with.
            const Decimal widened = d->rescaled(scale);
            if (widened.is_valid())
                return Value(widened);
        }
        return Value(*d);
    }
    case Kind::Long:
    case Kind::Int: {
        if (!v.is_number())
            return std::nullopt;
        const auto d = v.to_decimal();
        if (!d)
            return std::nullopt;
        const auto i = d->to_int64();
        if (!i)
            return std::nullopt;
        // Both ranges are checked before the casts below, which would otherwise change the number:
        // 40000 fits a long column but is refused for an int one, whose limit is 32767.
        if (kind == Kind::Int && (*i < INT16_MIN || *i > INT16_MAX))
            return std::nullopt;
        if (kind == Kind::Long && (*i < INT32_MIN || *i > INT32_MAX))
            return std::nullopt;
        return kind == Kind::Int ? Value(std::int16_t(*i)) : Value(std::int32_t(*i));
    }
    // A date column keeps the date part of a date-time and a time column its time part; a
    // date-time column widens a date. A time does not become a date or a date-time.
    case Kind::Date:
        if (v.type() == Value::Type::Date)
            return v;
        if (v.type() == Value::Type::DateTime)
            return Value(*v.to_date());
        return std::nullopt;
    case Kind::DateTime:
        if (v.type() == Value::Type::DateTime)
            return v;
        if (v.type() == Value::Type::Date)
            return Value(*v.to_datetime());
        return std::nullopt;
    case Kind::Time:
        if (v.type() == Value::Type::Time)
            return v;
        if (v.type() == Value::Type::DateTime)
            return Value(*v.to_time());
        return std::nullopt;
    }
    return std::nullopt;
}

// A yes must mean that coerce() changes nothing. A no only means that coerce() has to be asked: an
// Int in a long column answers false here, yet coerce() turns it into a Long.
bool DwColumn::takes_as_is(const Value& v) const
{
    switch (v.type()) {
    case Value::Type::Null: return true;
    case Value::Type::String: return kind == Kind::Char;
    case Value::Type::Decimal: {
        if (kind != Kind::Decimal)
            return false;
        const auto d = v.to_decimal();
        // Fewer decimals than the column's would be widened by coerce(). In decimal(2), 1.50 and
        // 1.505 pass as they are, but 1.5 does not.
        return d->is_valid() && d->scale() >= scale;
    }
    case Value::Type::Double: return kind == Kind::Number || kind == Kind::Real;
    case Value::Type::Int: return kind == Kind::Int;
    case Value::Type::Long: return kind == Kind::Long;
    case Value::Type::Date: return kind == Kind::Date;
    case Value::Type::DateTime: return kind == Kind::DateTime;
    case Value::Type::Time: return kind == Kind::Time;
    default: return false;
    }
}

// A text that cannot be read as the column's type gives null, not an error.
Value DwColumn::initial_value() const
{
    if (initial.isEmpty())
        return {};
    switch (kind) {
    case Kind::Char: return initial;
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time: {
        const Value text(initial);
        std::optional<Value> parsed;
        if (kind == Kind::Time) {
            if (auto t = text.to_time())
                parsed = Value(*t);
        } else if (auto d = text.to_datetime()) {
            // A date column reads its text as a date-time too, then drops the time.
            parsed = kind == Kind::Date ? Value(d->date()) : Value(*d);
        }
        return parsed.value_or(Value());
    }
    default: {
        const auto d = Decimal::parse(initial.trimmed());
        if (!d)
            return {};
        // Going through coerce() gives the item the column's own type and limits: "5" in
        // decimal(2) starts as 5.00, and "70000" in an int column starts as null.
        return coerce(Value(*d)).value_or(Value());
    }
    }
}

QString DwColumn::db_column() const
{
    const QString n = dbname.isEmpty() ? name : dbname;
    // Splitting at the last dot keeps an owner prefix with the table: "a.b.c" gives column "c"
    // here and table "b" with its prefix, "a.b", in db_table().
    const int dot = int(n.lastIndexOf(u'.'));
    return dot < 0 ? n : n.mid(dot + 1);
}

QString DwColumn::db_table() const
{
    // Unlike db_column(), this does not fall back on name: an empty dbname, or one without a dot,
    // gives an empty table.
    const int dot = int(dbname.lastIndexOf(u'.'));
    return dot < 0 ? QString() : dbname.left(dot);
}

} // namespace rt
