/*
 * Checks that decimal arithmetic stays exact within its range and turns invalid outside it. Inputs
 * enter as text and results are mostly compared as text, because equality ignores trailing zeros
 * and would hide a change in the number of decimals. An invalid result and an empty optional are
 * separate outcomes: arithmetic gives the first, while parsing and scaling to an integer give the
 * second.
 */
#include "core/Decimal.h"

#include <gtest/gtest.h>

using rt::Decimal;

namespace {

// A text that does not parse is reported and becomes an invalid decimal, so the test goes on
// without reading an empty optional. ASSERT is not possible here because the function returns a
// value.
Decimal d(const char* text)
{
    auto v = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal::invalid());
}

} // namespace

TEST(Decimal, ParseAndFormatRoundTrip)
{
    for (const char* text : {"0.01", "-12345678901234567.89", "0", "9999999999999999.99", "-0.000001", "123",
                             "0.000000000000000000000000000001", "12345678901234567890123456789012345678"}) {
        auto v = Decimal::parse(QString::fromLatin1(text));
        ASSERT_TRUE(v) << text;
        EXPECT_EQ(v->to_string().toStdString(), text);
    }
}

TEST(Decimal, ParseRejectsWhatIsNotAPlainNumber)
{
    // The last two are one digit and one decimal place longer than the longest texts accepted in
    // the round trip above, so the pair of tests pins both limits.
    for (const char* text : {"1e3", "", "-", ".", "1.2.3", "1,5", " 1", "12a", "0x10", "+-1",
                             "123456789012345678901234567890123456789", "0.0000000000000000000000000000001"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(text))) << text;
}

TEST(Decimal, ExactArithmeticOnMoney)
{
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    // A sum keeps the longer scale of its operands, while a product adds the scales: 2 * 1.50 has
    // 0 + 2 decimals, 3.00, and 1.05 * 1.05 has 2 + 2, 1.1025.
    EXPECT_EQ((d("0.10") + d("0.20")).to_string(), QStringLiteral("0.30"));
    EXPECT_EQ((d("9999999999999999.99") - d("0.01")).to_string(), QStringLiteral("9999999999999999.98"));
    EXPECT_EQ((d("2") * d("1.50")).to_string(), QStringLiteral("3.00"));
    EXPECT_EQ((d("1.05") * d("1.05")).to_string(), QStringLiteral("1.1025"));
    EXPECT_EQ((-d("5.5")).to_string(), QStringLiteral("-5.5"));
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_LT(d("-0.01"), d("0"));
    EXPECT_GT(d("100"), d("99.999"));
}

TEST(Decimal, DivisionKeepsFullPrecisionAndRoundsTheLastDigit)
{
    // Quotients lose their trailing zeros, so 10 / 0.25 reads 40.
    EXPECT_EQ((d("1") / d("4")).to_string(), QStringLiteral("0.25"));
    EXPECT_EQ((d("10") / d("0.25")).to_string(), QStringLiteral("40"));
    EXPECT_EQ((d("2") / d("3")).to_string(), QStringLiteral("0.666666666666666666666666666667"));
    EXPECT_EQ((d("-1") / d("3")).to_string(), QStringLiteral("-0.333333333333333333333333333333"));
    // 28 significant digits survive even for large quotients
    const Decimal q = d("12345678901234567890") / d("7");
    EXPECT_EQ(q.to_string().left(28), QStringLiteral("1763668414462081127.14285714"));
    EXPECT_FALSE((d("1") / d("0")).is_valid());
}

TEST(Decimal, RoundingOnlyWhereAsked)
{
    struct Case { const char* in; int places; const char* round; const char* trunc; };
    // Halves round away from zero on both sides and truncation goes towards it. Cutting -0.5 gives
    // 0 without a sign, and 7 is not padded to 7.00.
    const Case cases[] = {
        {"12.345", 2, "12.35", "12.34"},
        {"-12.345", 2, "-12.35", "-12.34"},
        {"0.5", 0, "1", "0"},
        {"-0.5", 0, "-1", "0"},
        {"2.4999", 2, "2.50", "2.49"},
        {"7", 2, "7", "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d(c.in).round(c.places).to_string().toStdString(), c.round) << c.in;
        EXPECT_EQ(d(c.in).truncate(c.places).to_string().toStdString(), c.trunc) << c.in;
    }
}

TEST(Decimal, OverflowIsReportedAndSticks)
{
    const Decimal big = d("99999999999999999999999999999999999999");
    const Decimal over = big + d("1");
    EXPECT_FALSE(over.is_valid());
    // Taking big away again would give 1 if the overflow had only wrapped, so this shows that the
    // invalid state passes through later operations.
    EXPECT_FALSE((over - big).is_valid()) << "an overflow never comes back as a number";
    EXPECT_FALSE((big * d("10")).is_valid());
    EXPECT_TRUE((big * d("1")).is_valid());
    EXPECT_FALSE(Decimal::invalid().to_scaled(2).has_value());
}

TEST(Decimal, ScaledIntegersForNumericColumns)
{
    EXPECT_EQ(Decimal::from_scaled(999999999999999999LL, 2).to_string(), QStringLiteral("9999999999999999.99"));
    EXPECT_EQ(d("12.3").to_scaled(2), 1230);
    // 12.345 needs a third decimal, so there is no exact integer at scale 2. The next value fails
    // for its size: multiplied by 100 it is beyond 64 bits.
    EXPECT_FALSE(d("12.345").to_scaled(2).has_value()) << "binding never rounds silently";
    EXPECT_FALSE(d("100000000000000000000").to_scaled(2).has_value());
    EXPECT_EQ(d("-0.07").to_scaled(6), -70000);
}
