/*
 * Pins down how a value of changing type behaves in arithmetic, comparison and conversion. Null
 * spreads through arithmetic and has no order, so comparing answers an optional that can be empty.
 * Integers and decimals combine exactly and widen to Decimal when needed. Conversions from text
 * answer empty when the text does not fit, instead of a partial result.
 */
#include "core/Value.h"

#include <gtest/gtest.h>

using rt::Decimal;
using rt::Value;

namespace {
// Reads the optional without checking it, so use it only with texts that parse.
Value dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
} // namespace

TEST(Value, NullIsDistinctFromEmptyAndZero)
{
    EXPECT_TRUE(Value().is_null());
    EXPECT_FALSE(Value(QString()).is_null());
    EXPECT_FALSE(Value(std::int32_t(0)).is_null());
    // A null QString still makes a value that is not null; only the default constructor gives a
    // null one.
    EXPECT_EQ(Value(QString()).to_string(), QString());
    EXPECT_FALSE(Value().to_decimal().has_value());
}

TEST(Value, ArithmeticWithNullIsNull)
{
    // One integer, one decimal, one floating-point number and one text, since null must win
    // whatever the other operand's type and on either side.
    const Value values[] = {Value(std::int16_t(1)), dec("2.50"), Value(3.5), Value(QStringLiteral("a"))};
    for (const Value& v : values) {
        EXPECT_TRUE((v + Value()).is_null());
        EXPECT_TRUE((Value() - v).is_null());
        EXPECT_TRUE((v * Value()).is_null());
        EXPECT_TRUE((Value() / v).is_null());
    }
    EXPECT_FALSE(Value::compare(Value(), Value(std::int32_t(1))).has_value());
}

TEST(Value, IntegersWidenInsteadOfWrapping)
{
    const Value max(std::int64_t(INT64_MAX));
    // The sum is one more than 64 bits can hold, so the result changes type and keeps the exact
    // number.
    const Value sum = max + Value(std::int32_t(1));
    EXPECT_EQ(sum.type(), Value::Type::Decimal);
    EXPECT_EQ(sum.to_string(), QStringLiteral("9223372036854775808"));
    EXPECT_EQ((Value(std::int16_t(7)) + Value(std::int32_t(8))).to_int64(), 15);
}

TEST(Value, MoneyStaysDecimal)
{
    const Value total = dec("0.10") + dec("0.20") + Value(std::int32_t(1));
    EXPECT_EQ(total.type(), Value::Type::Decimal);
    EXPECT_EQ(total.to_string(), QStringLiteral("1.30"));
    // Two integers divide as decimals: 1 / 4 is 0.25, not 0.
    EXPECT_EQ((Value(std::int32_t(1)) / Value(std::int32_t(4))).to_string(), QStringLiteral("0.25"));
    EXPECT_EQ(Value::compare(dec("1.50"), Value(1.5)), 0);
    EXPECT_EQ(Value::compare(dec("10"), Value(std::int32_t(9))), 1);
}

TEST(Value, AnInvalidDateComparesWithNothing)
{
    // The braces matter: with parentheses, `Value invalid(QDate())` would declare a function.
    const Value invalid{QDate()};
    const Value day{QDate(2024, 2, 29)};
    EXPECT_FALSE(Value::compare(invalid, day).has_value());
    EXPECT_FALSE(Value::compare(Value(QDateTime(QDate(2024, 2, 29), QTime(8, 0))), invalid).has_value());
    EXPECT_FALSE(Value::compare(invalid, invalid).has_value());
    // A date on its own compares as midnight of that day.
    EXPECT_EQ(Value::compare(day, Value(QDateTime(QDate(2024, 2, 29), QTime(0, 0)))), 0);
}

TEST(Value, DivisionByZeroAndOverflowAreDefined)
{
    // Dividing a decimal by zero gives a Decimal value that is present but invalid, so is_valid()
    // has to be asked. With floating-point operands the answer is null instead.
    const Value q = dec("1") / Value(std::int32_t(0));
    EXPECT_EQ(q.type(), Value::Type::Decimal);
    EXPECT_FALSE(q.to_decimal()->is_valid());
    EXPECT_TRUE((Value(1.0) / Value(0.0)).is_null());
    const Value big = dec("99999999999999999999999999999999999999");
    EXPECT_FALSE((big + big).to_decimal()->is_valid());
}

TEST(Value, StringConversionsAreStrict)
{
    // Blanks around the number are accepted, but a decimal comma or an exponent is not.
    EXPECT_EQ(Value(QStringLiteral(" 12.5 ")).to_decimal(), dec("12.5").to_decimal());
    EXPECT_FALSE(Value(QStringLiteral("1,5")).to_decimal().has_value());
    EXPECT_FALSE(Value(QStringLiteral("1e3")).to_decimal().has_value());
    // Text dates are read day first, and 31 February is refused and not carried over into March.
    EXPECT_EQ(Value(QStringLiteral("15/12/2012")).to_date(), QDate(2012, 12, 15));
    EXPECT_FALSE(Value(QStringLiteral("31/02/2012")).to_date().has_value());
}
