/*
 * Checks the parser alone: expressions are built from text and never prepared, so the column names
 * need not exist. The tests look at the printed tree, the error with its position, the depth
 * limit, the referenced columns and the sort criteria. dump() is the window onto the tree, since
 * its parentheses show how the operands were grouped.
 */
#include "dw/expr/ExprParser.h"
#include "dw/expr/Expression.h"

#include <gtest/gtest.h>

using rt::Expression;

// Each text prints back in canonical form, and the canonical form parses to itself.
TEST(ExprParse, DumpPrintsTheTreeBackAndRoundTrips)
{
    // Parentheses survive only where grouping needs them: (a-b)-c loses them, a-(b-c) keeps them,
    // and 2 ^ -1 gains a pair. Keywords such as FOR GROUP print in lower case, while function
    // names and numbers like 1.50 keep their spelling. Strings print in single quotes, so a double
    // quote inside no longer needs its ~.
    struct Case {
        const char* text;
        const char* dump;
    } cases[] = {
        {"a+b*c", "a + b * c"},
        {"(a+b)*c", "(a + b) * c"},
        {"a-(b-c)", "a - (b - c)"},
        {"(a-b)-c", "a - b - c"},
        {"2^3^2", "2 ^ 3 ^ 2"},
        {"(2^3)^2", "(2 ^ 3) ^ 2"},
        {"-2^2", "-2 ^ 2"},
        {"(-2)^2", "(-2) ^ 2"},
        {"2 ^ -1", "2 ^ (-1)"},
        {"not a = b and c or d", "not a = b and c or d"},
        {"not (a or b)", "not (a or b)"},
        {"a or b and c", "a or b and c"},
        {"(a or b) and c", "(a or b) and c"},
        {"x <> 'it~'s'", "x <> 'it~'s'"},
        {"x = \"dice ~\"hola~\"\"", "x = 'dice \"hola\"'"},
        {"s = 'tab~tfin'", "s = 'tab~tfin'"},
        {" ISNULL(idf_periodo_conciliacion)", "ISNULL(idf_periodo_conciliacion)"},
        {"if( GetRow()<>RowCount() and  Mod(GetRow(),3) = 0 ,1,0)", "if(GetRow() <> RowCount() and Mod(GetRow(), 3) = 0, 1, 0)"},
        {"sum(debe for all)", "sum(debe for all)"},
        {"sum(debe   FOR GROUP 2)", "sum(debe for group 2)"},
        {"count(x for page)", "count(x for page)"},
        {"case( Mod(  GetRow()  * 2, 7 )+ 1  when 1 then rgb( 102 , 204 , 204 ) when 2, 3 then 0 else 5)",
         "case(Mod(GetRow() * 2, 7) + 1 when 1 then rgb(102, 204, 204) when 2, 3 then 0 else 5)"},
        {"case(x when 1 to 5 then 'a' when is > 5 then 'b')", "case(x when 1 to 5 then 'a' when is > 5 then 'b')"},
        {"today()", "today()"},
        {"1.50 + .5", "1.50 + .5"},
        {"a >= b and c <= d", "a >= b and c <= d"},
    };
    for (const Case& c : cases) {
        const Expression e(QString::fromUtf8(c.text));
        ASSERT_FALSE(e.has_parse_error()) << c.text << ": " << e.error().text().toStdString();
        EXPECT_EQ(e.dump(), QString::fromUtf8(c.dump)) << c.text;
        // Parsing the print again catches a dump that reads well but would group differently or
        // not parse.
        const Expression again(e.dump());
        ASSERT_FALSE(again.has_parse_error()) << c.dump;
        EXPECT_EQ(again.dump(), e.dump()) << c.text;
    }
}

// Texts from users and report parameters: every malformed one is an error with a position,
// never a crash.
TEST(ExprParse, ErrorsCarryTheirPosition)
{
    // Positions here count from 0, unlike those in the message texts that evaluation returns.
    // Something left open is reported where it opened: "(a + b" at 0, "if(a, b" at 2. A missing
    // value at the end is reported at the text's length, 3 for "a +". In 'O~'Brien the ~ escapes
    // the quote, so the string opened at 9 never closes.
    struct Case {
        const char* text;
        int position;
        const char* message_part;
    } cases[] = {
        {"", 0, "vacía"},
        {"   ", 0, "vacía"},
        {"cuenta='11", 7, "cerrar la cadena"},
        {"cuenta='O'Brien'", 10, "operador"},
        {"cuenta = 'O~'Brien", 9, "cerrar la cadena"},
        {"(a + b", 0, "cerrar el paréntesis"},
        {"if(a, b", 2, "cerrar el paréntesis"},
        {"a + b)", 5, "paréntesis de cierre"},
        {"a +", 3, "falta un valor"},
        {"a b", 2, "operador"},
        {"a = = b", 4, "valor"},
        {"a ! b", 2, "carácter"},
        {"a & b", 2, "carácter"},
        {"f(a,)", 4, "valor"},
        {"f(a b)", 4, "«)»"},
        {"sum(x for)", 9, "all"},
        {"sum(x for group x)", 16, "grupo"},
        {"sum(x for all, y)", 13, "«)»"},
        {"case(x)", 6, "when"},
        {"case(x when 1 'a')", 14, "then"},
        {"case(x when is 1 then 2)", 15, "comparación"},
        {"and", 0, "valor"},
        {"99999999999999999999999999999999999999999", 0, "no cabe"},
        {"~", 0, "carácter"},
    };
    for (const Case& c : cases) {
        const Expression e(QString::fromUtf8(c.text));
        EXPECT_TRUE(e.has_parse_error()) << c.text;
        EXPECT_EQ(e.error().position, c.position) << c.text << ": " << e.error().text().toStdString();
        EXPECT_TRUE(e.error().message.contains(QString::fromUtf8(c.message_part)))
            << c.text << ": " << e.error().message.toStdString();
    }
}

TEST(ExprParse, NestingIsBoundedSoDeepTextsCannotExhaustTheStack)
{
    const QString deep_parens = QString(5000, u'(') + "1" + QString(5000, u')');
    EXPECT_TRUE(Expression(deep_parens).has_parse_error());
    // A chain of sums has no parentheses, yet each + takes all before it as its left operand, so
    // the tree is as deep as the chain is long. The limit must count this too, or code that walks
    // the tree recursively would go just as deep.
    QString long_chain = QStringLiteral("1");
    for (int i = 0; i < 5000; ++i)
        long_chain += QStringLiteral(" + 1");
    EXPECT_TRUE(Expression(long_chain).has_parse_error());
    EXPECT_TRUE(Expression(QString(5000, u'-') + "1").has_parse_error());
    EXPECT_TRUE(Expression(QStringLiteral("not ").repeated(5000) + "a").has_parse_error());

    QString fine = QStringLiteral("1");
    for (int i = 0; i < 100; ++i)
        fine += QStringLiteral(" + 1");
    EXPECT_FALSE(Expression(fine).has_parse_error());

    // At the limit, the parentheses that dump() adds must not push the print past it.
    const Expression edge(QString(rt::ExprParser::max_depth - 2, u'-') + QStringLiteral("not a"));
    // The signs and the "not" nest close to max_depth in the source. The print may need
    // parentheses around operands that had none, as in 2 ^ (-1), and it must still parse.
    ASSERT_FALSE(edge.has_parse_error()) << edge.error().text().toStdString();
    const Expression printed(edge.dump());
    ASSERT_FALSE(printed.has_parse_error()) << printed.error().text().toStdString();
    EXPECT_EQ(printed.dump(), edge.dump());
}

TEST(ExprParse, ReferencedColumnsAreNamedOnceAsWritten)
{
    // Debe and debe are one column, listed under its first spelling and in order of appearance.
    // Columns inside an aggregate or a function argument count as well.
    const Expression e(QStringLiteral("if(Debe > haber, debe - HABER, sum(saldo for all)) + len(cuenta)"));
    EXPECT_EQ(e.referenced_columns(), (QStringList{"Debe", "haber", "saldo", "cuenta"}));
    EXPECT_TRUE(Expression(QStringLiteral("getrow() + 1")).referenced_columns().isEmpty());
}

TEST(ExprParse, SortCriteria)
{
    // The comma inside mod(nivel, 2) belongs to the call and does not split the list. A key with
    // no letter after it, like fecha, sorts ascending.
    rt::ExprParser p(QStringLiteral("cuenta A, mod(nivel, 2) d, fecha"));
    const auto keys = p.parse_sort();
    ASSERT_FALSE(p.failed());
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FALSE(keys[0].descending);
    EXPECT_TRUE(keys[1].descending);
    EXPECT_FALSE(keys[2].descending);

    // One bad key discards the whole list, including the good keys before it: "cuenta A," yields
    // nothing.
    for (const char* bad : {"cuenta X", "cuenta A,", "cuenta A B", "(cuenta A"}) {
        rt::ExprParser q(QString::fromUtf8(bad));
        EXPECT_TRUE(q.parse_sort().empty()) << bad;
        EXPECT_TRUE(q.failed()) << bad;
    }
    // A blank text means no sort and is not an error, though a blank expression is one. Both
    // outcomes return an empty list, so only failed() tells them apart.
    rt::ExprParser empty(QStringLiteral("  "));
    EXPECT_TRUE(empty.parse_sort().empty());
    EXPECT_FALSE(empty.failed());
}
