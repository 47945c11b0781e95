/*
 * Checks the function table against itself and at its limits. Each entry's examples are evaluated
 * over SampleRows, so a function added with a wrong example, with none, or under a name already
 * taken fails here. Lookup by name and out-of-range arguments have their own tests.
 */
#include "SampleRows.h"

#include "core/Clock.h"
#include "dw/expr/ExprFunction.h"

#include <gtest/gtest.h>

#include <QSet>

// The examples of the function table are the language's documentation: every one must hold.
TEST(ExprFunction, EveryExampleHolds)
{
    // Fixed so that an example that reads the clock gives the same result on every run.
    rt::Clock::set_fixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    const SampleRows rows;
    QSet<QString> names;
    for (const rt::ExprFunction& f : rt::ExprFunction::all()) {
        EXPECT_FALSE(names.contains(QString::fromLatin1(f.name))) << "dos funciones " << f.name;
        names.insert(QString::fromLatin1(f.name));
        EXPECT_FALSE(f.examples.empty()) << f.name << " no tiene ejemplos";
        for (const auto& example : f.examples)
            EXPECT_EQ(rows.eval(QString::fromUtf8(example.expression), example.row), QString::fromUtf8(example.result))
                << f.name << ": " << example.expression << " at row " << example.row;
    }
    // The fixed time is shared state and would carry over into later tests. The loop uses EXPECT,
    // not ASSERT, so a failed example still reaches this line.
    rt::Clock::set_fixed(std::nullopt);
}

TEST(ExprFunction, NamesMatchWithoutRegardToCase)
{
    ASSERT_NE(rt::ExprFunction::find(u"IsNull"), nullptr);
    EXPECT_EQ(rt::ExprFunction::find(u"ISNULL"), rt::ExprFunction::find(u"isnull"));
    EXPECT_EQ(rt::ExprFunction::find(u"nada"), nullptr);
}

// Arguments past what a string has, or absurd counts, give empty texts or nulls.
TEST(ExprFunction, StringFunctionsStayInsideTheirText)
{
    const SampleRows rows;
    // Counts such as 99999999999 do not fit in 32 bits. Positions start at 1, so mid from 0 is
    // empty, and fill stops at 65536 characters. The mod case divides the lowest 64-bit integer by
    // -1, whose quotient does not fit in 64 bits although the remainder is 0.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"left('abc', -5)", ""},
        {"right('abc', 99999999999)", "abc"},
        {"mid('abc', 0)", ""},
        {"mid('abc', 2, -1)", ""},
        {"mid('abc', 99999999999, 1)", ""},
        {"pos('abc', 'c', -3)", "0"},
        {"pos('abc', '')", "0"},
        {"round(1.5, 99999)", "1.5"},
        {"round(12345, -99)", "0"},
        {"2 ^ 99999", "null"},
        {"mod(-9223372036854775807 - 1, -1)", "0"},
        {"rgb(256, 0, 0)", "-1"},
        {"date(0, 0, 0)", "null"},
        {"number('1,5')", "null"},
        {"left(cuenta, len(cuenta) - 2) + '00'", "1100"},
        {"len(fill('ab', 99999999999))", "65536"},
        {"replace('abc', 2, 99999999999, 'x')", "ax"},
        {"relativedate(date('2024-01-01'), 99999999999)", "null"},
        {"integer('99999999999999999999999')", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows.eval(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}
