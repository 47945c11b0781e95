/*
 * Holds one value of the 4GL in a variant and converts, calculates and compares it by its current
 * type. The conversions answer an empty optional when the value has no reading of the wanted kind,
 * and arithmetic answers null for operands that do not go together. arith and compare both rank
 * their operands first: a Double on either side makes the work binary floating point, otherwise it
 * stays in integers or Decimal. Objects are held by weak reference, so a value whose object is
 * gone counts as null everywhere type() is asked.
 */
#include "core/Value.h"

#include "core/Object.h"

#include <cmath>

namespace rt {

// Stores the bare pointer beside the object's alive token and does not own the object. A null
// pointer leaves the value null.
Value::Value(Object* o)
{
    if (o)
        v_ = ObjectRef{o, o->alive_token()};
}

// The numbers follow the order of the alternatives in v_, so a change to that order must be made
// here too. The answer for an object can change between two calls, from Object to Null, once its
// token expires.
Value::Type Value::type() const
{
    switch (v_.index()) {
    case 0: return Type::Null;
    case 1: return Type::Boolean;
    case 2: return Type::Int;
    case 3: return Type::Long;
    case 4: return Type::LongLong;
    case 5: return Type::Decimal;
    case 6: return Type::Double;
    case 7: return Type::String;
    case 8: return Type::Date;
    case 9: return Type::Time;
    case 10: return Type::DateTime;
    default: return to_object() ? Type::Object : Type::Null;
    }
}

bool Value::is_null() const { return type() == Type::Null; }

// Booleans and text holding digits are not numbers here, though to_decimal converts both; this is
// what keeps them out of arithmetic.
bool Value::is_number() const
{
    const Type t = type();
    return t == Type::Int || t == Type::Long || t == Type::LongLong || t == Type::Decimal || t == Type::Double;
}

// A number is true unless it is zero. Text counts only as "true" or "false", in any case and with
// spaces around it; "1" as text has no answer.
std::optional<bool> Value::to_bool() const
{
    if (auto b = std::get_if<bool>(&v_))
        return *b;
    if (is_number())
        return !to_decimal().value_or(Decimal()).is_zero();
    if (auto s = std::get_if<QString>(&v_)) {
        const QString t = s->trimmed().toLower();
        if (t == u"true")
            return true;
        if (t == u"false")
            return false;
    }
    return std::nullopt;
}

// Fractions are cut off, not rounded: a Double of 2.9 gives 2 and -2.9 gives -2.
std::optional<std::int64_t> Value::to_int64() const
{
    switch (type()) {
    case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
    case Type::Int: return std::get<std::int16_t>(v_);
    case Type::Long: return std::get<std::int32_t>(v_);
    case Type::LongLong: return std::get<std::int64_t>(v_);
    case Type::Decimal: return std::get<Decimal>(v_).truncate(0).to_int64();
    case Type::Double: {
        const double d = std::get<double>(v_);
        // The largest 64-bit integer is about 9.22e18, and casting a double beyond the range, an
        // infinity or a NaN is undefined in C++, so these answer nothing.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    case Type::String: {
        auto d = Decimal::parse(std::get<QString>(v_).trimmed());
        if (!d)
            return std::nullopt;
        return d->truncate(0).to_int64();
    }
    default: return std::nullopt;
    }
}

std::optional<Decimal> Value::to_decimal() const
{
    switch (type()) {
    case Type::Boolean: return Decimal(std::get<bool>(v_) ? 1 : 0);
    case Type::Int: return Decimal(static_cast<long long>(std::get<std::int16_t>(v_)));
    case Type::Long: return Decimal(static_cast<long long>(std::get<std::int32_t>(v_)));
    case Type::LongLong: return Decimal(static_cast<long long>(std::get<std::int64_t>(v_)));
    case Type::Decimal: return std::get<Decimal>(v_);
    case Type::Double: {
        const Decimal d = Decimal::from_double(std::get<double>(v_));
        // A double that Decimal cannot represent comes back invalid and is turned into no answer,
        // so callers need to test only the optional.
        return d.is_valid() ? std::optional<Decimal>(d) : std::nullopt;
    }
    case Type::String: return Decimal::parse(std::get<QString>(v_).trimmed());
    default: return std::nullopt;
    }
}

std::optional<double> Value::to_double() const
{
    // Returned directly, without the trip through Decimal, so infinities and NaN survive.
    if (auto d = std::get_if<double>(&v_))
        return *d;
    if (auto d = to_decimal())
        return d->to_double();
    return std::nullopt;
}

std::optional<QDate> Value::to_date() const
{
    if (auto d = std::get_if<QDate>(&v_))
        return d->isValid() ? std::optional<QDate>(*d) : std::nullopt;
    if (auto dt = std::get_if<QDateTime>(&v_))
        return dt->date();
    if (auto s = std::get_if<QString>(&v_)) {
        const QString t = s->trimmed();
        // The whole text must match one of the formats. With slashes and the year last the day
        // comes first: "05/03/2024" is 5 March.
        for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"}) {
            const QDate d = QDate::fromString(t, QString::fromLatin1(f));
            if (d.isValid())
                return d;
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> Value::to_datetime() const
{
    if (auto dt = std::get_if<QDateTime>(&v_))
        return *dt;
    // Dates, and text that to_date can read, become midnight of that day. Text with a time of day
    // matches none of its formats and gives no answer.
    if (auto d = to_date())
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

std::optional<QTime> Value::to_time() const
{
    if (auto t = std::get_if<QTime>(&v_))
        return *t;
    if (auto dt = std::get_if<QDateTime>(&v_))
        return dt->time();
    if (auto s = std::get_if<QString>(&v_)) {
        const QTime t = QTime::fromString(s->trimmed(), Qt::ISODate);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// The one place where the stored pointer is let out; once the token has expired the pointer may
// dangle, so null is answered instead.
Object* Value::to_object() const
{
    if (auto r = std::get_if<ObjectRef>(&v_))
        return r->alive.expired() ? nullptr : r->object;
    return nullptr;
}

QString Value::to_string() const
{
    switch (type()) {
    case Type::Null: return {};
    case Type::Boolean: return std::get<bool>(v_) ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Int: return QString::number(std::get<std::int16_t>(v_));
    case Type::Long: return QString::number(std::get<std::int32_t>(v_));
    case Type::LongLong: return QString::number(std::get<std::int64_t>(v_));
    case Type::Decimal: return std::get<Decimal>(v_).to_string();
    // Fifteen significant digits hide binary noise: 0.1 + 0.2, stored as 0.30000000000000004,
    // prints as "0.3".
    case Type::Double: return QString::number(std::get<double>(v_), 'g', 15);
    case Type::String: return std::get<QString>(v_);
    case Type::Date: return std::get<QDate>(v_).toString(QStringLiteral("yyyy-MM-dd"));
    case Type::Time: return std::get<QTime>(v_).toString(QStringLiteral("HH:mm:ss"));
    case Type::DateTime: return std::get<QDateTime>(v_).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // type() has just found the object alive, so the pointer is not null here.
    case Type::Object: return to_object()->class_name();
    }
    return {};
}

namespace {

// Groups the number types by how they are calculated; Other covers whatever takes no part in
// arithmetic.
enum class Rank { Integer, Decimal, Double, Other };

Rank rank(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Int:
    case Value::Type::Long:
    case Value::Type::LongLong: return Rank::Integer;
    case Value::Type::Decimal: return Rank::Decimal;
    case Value::Type::Double: return Rank::Double;
    default: return Rank::Other;
    }
}

enum class Op { Add, Sub, Mul, Div };

// The order of the steps matters: null first, then text, then Double, then integers, and Decimal
// for what remains. The dereferenced conversions rely on it, since they have a value only for the
// ranks let through by then.
Value arith(const Value& a, const Value& b, Op op)
{
    if (a.is_null() || b.is_null())
        return {};
    // Only two strings are joined; text plus a number falls through to the rank check and gives
    // null, even "5" + 1.
    if (op == Op::Add && a.type() == Value::Type::String && b.type() == Value::Type::String)
        return a.to_string() + b.to_string();
    const Rank ra = rank(a), rb = rank(b);
    if (ra == Rank::Other || rb == Rank::Other)
        return {};
    // Must come before the Decimal branch, because to_decimal may have no answer for a Double.
    if (ra == Rank::Double || rb == Rank::Double) {
        const double x = *a.to_double(), y = *b.to_double();
        switch (op) {
        case Op::Add: return x + y;
        case Op::Sub: return x - y;
        case Op::Mul: return x * y;
        case Op::Div: return y == 0 ? Value() : Value(x / y);
        }
    }
    // Worked in 64 bits whatever the operand types, so Int + Int answers a LongLong. Division is
    // left to Decimal, so that 7 / 2 is not cut to 3.
    if (ra == Rank::Integer && rb == Rank::Integer && op != Op::Div) {
        const std::int64_t x = *a.to_int64(), y = *b.to_int64();
        std::int64_t r;
        bool overflow = false;
        switch (op) {
        case Op::Add: overflow = __builtin_add_overflow(x, y, &r); break;
        case Op::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
        default: overflow = __builtin_mul_overflow(x, y, &r); break;
        }
        if (!overflow)
            return r;
        // Widen instead of wrapping.
    }
    // Reached by Decimal operands, by integer division and by integer results too large for 64
    // bits, such as 9223372036854775807 + 1.
    const Decimal x = *a.to_decimal(), y = *b.to_decimal();
    switch (op) {
    case Op::Add: return x + y;
    case Op::Sub: return x - y;
    case Op::Mul: return x * y;
    case Op::Div: return x / y;
    }
    return {};
}

} // namespace

Value operator+(const Value& a, const Value& b) { return arith(a, b, Op::Add); }
Value operator-(const Value& a, const Value& b) { return arith(a, b, Op::Sub); }
Value operator*(const Value& a, const Value& b) { return arith(a, b, Op::Mul); }
Value operator/(const Value& a, const Value& b) { return arith(a, b, Op::Div); }

// Zero minus the value, so the rules of arith hold: null and text give null, an Int becomes a
// LongLong, and the lowest 64-bit integer, whose opposite does not fit, becomes a Decimal.
Value Value::operator-() const { return arith(Value(std::int64_t(0)), *this, Op::Sub); }

// Answers -1, 0 or 1, or nothing when the two have no order between them, as with null, objects or
// text against a number. Numbers compare across their types, so Int 2 equals Decimal 2.
std::optional<int> Value::compare(const Value& a, const Value& b)
{
    if (a.is_null() || b.is_null())
        return std::nullopt;
    auto sign = [](auto c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    const Rank ra = rank(a), rb = rank(b);
    if (ra != Rank::Other && rb != Rank::Other) {
        if (ra == Rank::Double || rb == Rank::Double) {
            const double x = *a.to_double(), y = *b.to_double();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const auto c = *a.to_decimal() <=> *b.to_decimal();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // By character code and with regard to case, so "Z" comes before "a".
    if (a.type() == Type::String && b.type() == Type::String)
        return sign(QString::compare(std::get<QString>(a.v_), std::get<QString>(b.v_)));
    if (a.type() == Type::Boolean && b.type() == Type::Boolean)
        return sign(int(std::get<bool>(a.v_)) - int(std::get<bool>(b.v_)));
    if (a.type() == Type::Time && b.type() == Type::Time) {
        const QTime x = std::get<QTime>(a.v_), y = std::get<QTime>(b.v_);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const bool a_date = a.type() == Type::Date || a.type() == Type::DateTime;
    const bool b_date = b.type() == Type::Date || b.type() == Type::DateTime;
    // A Date stands for its midnight: 2024-03-05 equals that day at 00:00:00 and comes before the
    // same day at 08:00.
    if (a_date && b_date) {
        // An invalid date is no moment: it compares with nothing.
        const auto x = a.to_datetime(), y = b.to_datetime();
        if (!x || !y)
            return std::nullopt;
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    return std::nullopt;
}

// Stricter than compare: the types must match, so Int 1 and Long 1 are not the same although they
// compare equal. Two nulls are the same here, while compare gives no answer for them.
bool Value::same_as(const Value& other) const
{
    if (type() != other.type())
        return false;
    if (is_null())
        return true;
    // Objects are the same only when they are one instance; compare has no order for them.
    if (type() == Type::Object)
        return to_object() == other.to_object();
    const auto c = compare(*this, other);
    return c && *c == 0 && (type() != Type::Decimal || std::get<Decimal>(v_).is_valid() == std::get<Decimal>(other.v_).is_valid());
}

} // namespace rt
