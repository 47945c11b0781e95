/*
 * Runs expression texts against the rows of SampleRows and compares what comes back, as text, with
 * what is expected. The first four tests are tables passed to run_table, where a value, a null and
 * a rejection all arrive as strings, so one comparison covers the three. The last two drive
 * rt::Expression directly, because they check the order construct, prepare, evaluate and what each
 * step leaves behind.
 */
#include "SampleRows.h"

#include "dw/expr/Expression.h"

#include <gtest/gtest.h>

namespace {

// The tables rely on the sample data: monto is 100.50 in row 1, null in row 2 and between 1 and 50
// in row 3, where fecha is null. Changing those rows changes the expected texts.
struct Case {
    const char* text;
    int row;
    const char* expected;
};

void run_table(const std::vector<Case>& cases)
{
    const SampleRows rows;
    for (const Case& c : cases)
        EXPECT_EQ(rows.eval(QString::fromUtf8(c.text), c.row), QString::fromUtf8(c.expected))
            << c.text << " at row " << c.row;
}

} // namespace

TEST(ExprEvaluate, OperatorsAndPrecedence)
{
    // Powers group from the right, so 2 ^ 3 ^ 2 is 2 ^ 9 = 512 and not 8 ^ 2 = 64, and they bind
    // tighter than the sign, so -2 ^ 2 is -4. Arithmetic is decimal: 0.1 + 0.2 equals 0.3 exactly,
    // and a sum may pass the 64-bit integer range. A doubled quote is no escape: 'O' ends there
    // and 'Brien' is a second string.
    run_table({
        {"1 + 2 * 3", 1, "7"},
        {"(1 + 2) * 3", 1, "9"},
        {"7 / 2", 1, "3.5"},
        {"10 - 4 - 3", 1, "3"},
        {"2 ^ 10", 1, "1024"},
        {"2 ^ 3 ^ 2", 1, "512"},
        {"-2 ^ 2", 1, "-4"},
        {"2 ^ -1", 1, "0.5"},
        {"1.5 ^ 2", 1, "2.25"},
        {"0.1 + 0.2 = 0.3", 1, "true"},
        {"monto * 2", 1, "201.00"},
        {"monto + 0.005", 1, "100.505"},
        {"monto <> 100.5", 1, "false"},
        {"'a' + 'b'", 1, "ab"},
        {"cuenta + '-' + grupo", 1, "1101-A"},
        {"'abc' < 'abd'", 1, "true"},
        {"'B' > 'a'", 1, "false"},
        {"fecha > date('2024-01-01')", 1, "true"},
        {"fecha = date(2024, 1, 31)", 1, "true"},
        {"cuenta = '1101' and monto > 100", 1, "true"},
        {"CUENTA = '1101' AND Monto > 100", 1, "true"},
        {"not monto > 100", 1, "false"},
        {"monto > 100 or cuenta = 'x'", 3, "false"},
        {"9223372036854775807 + 1", 1, "9223372036854775808"},
        {"1 / 0", 1, "null"},
        {"99999999999999999999999999999999999999 * 10", 1, "null"},
        {"cuenta = 'O''Brien'", 1, "error: posición 13: se esperaba un operador en lugar de la cadena 'Brien'"},
    });
}

// Arithmetic and comparisons with a null are null; "and"/"or" are three-valued; a null
// condition is not met.
TEST(ExprEvaluate, NullRules)
{
    // A side that settles the answer wins over a null: null and false is false, null or true is
    // true. An empty text is not a null, so 'x' + left(cuenta, 0) is still x.
    run_table({
        {"monto + 1", 2, "null"},
        {"-monto", 2, "null"},
        {"monto = monto", 2, "null"},
        {"isnull(monto = 1)", 2, "true"},
        {"monto > 0 and 1 = 0", 2, "false"},
        {"1 = 0 and monto > 0", 2, "false"},
        {"monto > 0 and 1 = 1", 2, "null"},
        {"monto > 0 or 1 = 1", 2, "true"},
        {"monto > 0 or 1 = 0", 2, "null"},
        {"not (monto > 0)", 2, "null"},
        {"if(monto > 50, 'si', 'no')", 2, "no"},
        {"case(monto when 25 then 'a' else 'b')", 2, "b"},
        {"year(fecha) + 1", 3, "null"},
        {"string(fecha)", 3, "null"},
        {"'x' + left(cuenta, 0)", 1, "x"},
    });
}

TEST(ExprEvaluate, CaseForms)
{
    // With no matching branch and no else the result is null. For the colour in row 2, 2 * 2 mod 7
    // is 4, plus 1 is 5, which picks rgb(102, 204, 102) = 102 + 204 * 256 + 102 * 65536 = 6736998.
    run_table({
        {"case(grupo when 'A' then 1 when 'B' then 2)", 3, "2"},
        {"case(grupo when 'C' then 1)", 3, "null"},
        {"case(monto when 1 to 50 then 'bajo' when is > 50 then 'alto')", 1, "alto"},
        {"case(monto when 1 to 50 then 'bajo' when is > 50 then 'alto')", 3, "bajo"},
        {"case(monto when 1 to 50 then 'bajo' when is > 50 then 'alto')", 2, "null"},
        {"case(getrow() when 1, 3 then 'impar' else 'par')", 3, "impar"},
        {"case(getrow() when 1, 3 then 'impar' else 'par')", 2, "par"},
        // The reading line's colour of row 2 when lines go every second row.
        {"case( Mod(  GetRow()  * 2, 7 )+ 1  when 1 then rgb( 102 , 204 , 204 )  when 5 then rgb( 102 , 204 , 102 ) ) ",
         2, "6736998"},
    });
}

TEST(ExprEvaluate, PrepareRejectsWhatCannotRun)
{
    // Positions in these messages count from 1. A binary operator's error points at the operator,
    // a function's at its name, and a case() mismatch at the offending when value.
    run_table({
        {"nocolumna > 1", 1, "error: posición 1: no existe la columna «nocolumna»"},
        {"cuenta = 1", 1, "error: posición 8: el operador «=» no admite texto y número"},
        {"monto + 'a'", 1, "error: posición 7: el operador «+» no admite número y texto"},
        {"fecha - 1", 1, "error: posición 7: el operador «-» no admite fecha y número"},
        {"cuenta and 1 = 1", 1, "error: posición 8: el operador «and» no admite texto y valor lógico"},
        {"not cuenta", 1, "error: posición 1: el operador «not» no admite texto"},
        {"-cuenta", 1, "error: posición 1: el signo «-» no admite texto"},
        {"foo(1)", 1, "error: posición 1: no existe la función «foo»"},
        {"mod(1)", 1, "error: posición 1: la función «mod» lleva 2 argumentos, no 1"},
        {"mid('a')", 1, "error: posición 1: la función «mid» lleva de 2 a 3 argumentos, no 1"},
        {"left(cuenta for all)", 1, "error: posición 1: «for» solo cabe en las funciones de agregado (sum, count, avg, max, min, first, last, cumulativesum)"},
        {"sum(monto for group 2)", 1, "error: posición 1: no existe el grupo 2"},
        {"case(cuenta when 1 then 2)", 1, "error: posición 18: case() compara texto con número"},
    });
}

TEST(ExprEvaluate, ConstantPartsFoldWhenPrepared)
{
    const SampleRows rows;
    rt::Expression constant(QStringLiteral("1 + 2 * 3"));
    ASSERT_TRUE(constant.prepare(rows));
    EXPECT_TRUE(constant.is_constant());
    EXPECT_EQ(constant.evaluate(rows, 0).to_string(), QStringLiteral("7"));
    EXPECT_EQ(constant.dump(), QStringLiteral("1 + 2 * 3")); // the parsed text is kept

    // One part that varies keeps the whole from being constant, even the branch of an if() whose
    // condition is already settled. today() and getrow() name no column but still change between
    // evaluations.
    for (const char* text : {"monto + 1 * 2", "today()", "if(1 = 1, 'a', cuenta)", "getrow()", "sum(1 for all)"}) {
        rt::Expression e(QString::fromUtf8(text));
        ASSERT_TRUE(e.prepare(rows)) << text;
        EXPECT_FALSE(e.is_constant()) << text;
    }
    // The result type is known from the branches once prepared, before any row is read.
    rt::Expression typed(QStringLiteral("if(monto > 0, 'a', 'b')"));
    ASSERT_TRUE(typed.prepare(rows));
    EXPECT_EQ(typed.type(), rt::ExprType::String);
}

TEST(ExprEvaluate, AnUnpreparedOrBrokenExpressionAnswersNull)
{
    const SampleRows rows;
    const rt::Expression unprepared(QStringLiteral("1 + 1"));
    EXPECT_TRUE(unprepared.evaluate(rows, 1).is_null());
    rt::Expression broken(QStringLiteral("nocolumna + 1"));
    EXPECT_FALSE(broken.prepare(rows));
    EXPECT_TRUE(broken.evaluate(rows, 1).is_null());
    // The null of a failed expression counts as a condition not met.
    EXPECT_FALSE(broken.evaluate_true(rows, 1));
}
