/*
 * Applies display masks to numbers, dates, texts and nulls and compares the exact text that comes
 * out, including rounding and the Spanish day and month names.
 */
#include "dw/DwFormat.h"

#include <gtest/gtest.h>

using rt::Decimal;
using rt::DwFormat;
using rt::Value;

TEST(DwFormat, DisplayFormats)
{
    const Value amount = Decimal::from_scaled(-123456785, 4); // -12,345.6785
    // A numeric mask has up to four sections split by semicolons: positive, negative, zero and
    // null. Without a negative section the first one is used with a minus sign, and a null without
    // a section of its own gives an empty text. Rounding goes by the decimal digits: 0.005 under
    // "0.00" becomes 0.01 and 0.004 becomes 0.00. A percent mask multiplies by 100, so 0.15 shows
    // as 15%.
    struct Case {
        Value value;
        const char* format;
        const char* text;
    } cases[] = {
        {amount, "#,##0.00", "-12,345.68"},
        {amount, "#,##0.00;(#,##0.00)", "(12,345.68)"},
        {Decimal::from_scaled(5, 3), "0.00", "0.01"},   // half away from zero, exactly
        {Decimal::from_scaled(-5, 3), "0.00", "-0.01"},
        {Decimal::from_scaled(4, 3), "0.00", "0.00"},
        {Decimal(0), "#,##0.00;(#,##0.00);\"-\"", "-"},
        {Value(), "#,##0.00;(#,##0.00);0;\"sin dato\"", "sin dato"},
        {Value(), "#,##0.00", ""},
        {Decimal::from_scaled(125, 3), "0.##", "0.13"},
        {Decimal(7), "000", "007"},
        {Decimal::from_scaled(15, 2), "0%", "15%"},
        {Value(std::int64_t(1234567)), "#,##0", "1,234,567"},
        {Value(std::int64_t(1234567)), "Q #,##0.00", "Q 1,234,567.00"},
        {Value(QDate(2024, 2, 9)), "dd/mm/yyyy", "09/02/2024"},
        {Value(QDate(2024, 2, 9)), "d mmmm yy", "9 febrero 24"},
        {Value(QDate(2024, 2, 9)), "dddd", "viernes"},
        {Value(QDateTime(QDate(2024, 2, 9), QTime(7, 5, 3))), "dd/mm/yyyy hh:mm:ss", "09/02/2024 07:05:03"},
        {Value(QDate(2024, 2, 9)), "", "09/02/2024"},
        {Value("1234567"), "@@@-@@@@", "123-4567"},
        {Value("abc"), "[general]", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DwFormat::apply(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text)) << c.format;
}
