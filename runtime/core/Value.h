#pragma once

#include "core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace rt {

class Object;

// A value of the 4GL's types. Null is its own state, distinct from "" and 0. Arithmetic with a
// null operand answers null; integers widen to 64 bits and then to Decimal instead of wrapping;
// money stays Decimal and never passes through double unless a double was an operand.
class Value {
public:
    enum class Type { Null, Boolean, Int, Long, LongLong, Decimal, Double, String, Date, Time, DateTime, Object };

    Value() = default;
    Value(bool b) : v_(b) {}                      // NOLINT
    Value(std::int16_t i) : v_(i) {}              // NOLINT
    Value(std::int32_t i) : v_(i) {}              // NOLINT
    Value(std::int64_t i) : v_(i) {}              // NOLINT
    Value(long long i) : v_(std::int64_t(i)) {}   // NOLINT
    Value(const Decimal& d) : v_(d) {}            // NOLINT
    Value(double d) : v_(d) {}                    // NOLINT
    Value(const QString& s) : v_(s) {}            // NOLINT
    Value(const char* s) : v_(QString::fromUtf8(s)) {} // NOLINT
    Value(const QDate& d) : v_(d) {}              // NOLINT
    Value(const QTime& t) : v_(t) {}              // NOLINT
    Value(const QDateTime& dt) : v_(dt) {}        // NOLINT
    Value(Object* o);                             // NOLINT: weak, answers null when gone

    static Value null() { return {}; }
    // Null of a type, as a typed variable set to null.
    Type type() const;
    bool is_null() const;
    bool is_number() const;

    // Conversions. Each answers nullopt for null or for a value it cannot convert.
    std::optional<bool> to_bool() const;
    std::optional<std::int64_t> to_int64() const;
    std::optional<Decimal> to_decimal() const; // strings parse strictly ("1,5" is not a number)
    std::optional<double> to_double() const;
    std::optional<QDate> to_date() const;
    std::optional<QDateTime> to_datetime() const;
    std::optional<QTime> to_time() const;
    Object* to_object() const;
    // Text form (as String() of the 4GL): numbers in plain form, dates yyyy-MM-dd, null "".
    QString to_string() const;

    // Convenience for call sites that accept a default.
    QString string_or(const QString& d = {}) const { return is_null() ? d : to_string(); }
    std::int64_t int_or(std::int64_t d = 0) const { return to_int64().value_or(d); }
    Decimal decimal_or(const Decimal& d = Decimal()) const { return to_decimal().value_or(d); }

    friend Value operator+(const Value& a, const Value& b);
    friend Value operator-(const Value& a, const Value& b);
    friend Value operator*(const Value& a, const Value& b);
    friend Value operator/(const Value& a, const Value& b);
    Value operator-() const;

    // Three-valued comparison: null when either side is null or the types do not compare.
    static std::optional<int> compare(const Value& a, const Value& b);
    // Same type and same value, null equal to null (for tests and containers).
    bool same_as(const Value& other) const;

private:
    struct ObjectRef {
        Object* object = nullptr;
        std::weak_ptr<void> alive;
    };
    using Storage = std::variant<std::monostate, bool, std::int16_t, std::int32_t, std::int64_t, Decimal, double,
                                 QString, QDate, QTime, QDateTime, ObjectRef>;
    Storage v_;
};

using Args = QList<Value>;

} // namespace rt
