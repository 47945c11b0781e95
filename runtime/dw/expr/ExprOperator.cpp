/*
 * Holds the operator table that parsing and printing share, and looks operators up by enum value
 * or by text. info() uses the enum value as an index, so the rows must stand in the order of the
 * Op enum. Signs appear twice, as prefix and as binary operators, which is why there are two
 * lookups by text.
 */
#include "dw/expr/ExprOperator.h"

namespace rt {

namespace {

// Precedence from loosest to tightest: or, and, not, comparisons, + -, * /, unary - +, ^.
// Power binds tighter than a sign, as in arithmetic: -2^2 is -4.
constexpr ExprOperator::Info kTable[] = {
    {ExprOperator::Or, "or", 1, false, false},
    {ExprOperator::And, "and", 2, false, false},
    {ExprOperator::Not, "not", 3, true, false},
    {ExprOperator::Equal, "=", 4, false, false},
    {ExprOperator::NotEqual, "<>", 4, false, false},
    {ExprOperator::Less, "<", 4, false, false},
    {ExprOperator::LessEqual, "<=", 4, false, false},
    {ExprOperator::Greater, ">", 4, false, false},
    {ExprOperator::GreaterEqual, ">=", 4, false, false},
    {ExprOperator::Add, "+", 5, false, false},
    {ExprOperator::Subtract, "-", 5, false, false},
    {ExprOperator::Multiply, "*", 6, false, false},
    {ExprOperator::Divide, "/", 6, false, false},
    {ExprOperator::Negate, "-", 7, true, false},
    {ExprOperator::Plus, "+", 7, true, false},
    {ExprOperator::Power, "^", 8, false, true},
};
// Checks the number of rows only; their order has to be kept by hand.
static_assert(sizeof(kTable) / sizeof(kTable[0]) == ExprOperator::OpCount);

} // namespace

// `op` must be a real operator: OpCount lies one past the last row.
const ExprOperator::Info& ExprOperator::info(Op op) { return kTable[op]; }

ExprOperator::Op ExprOperator::binary_from(QStringView text)
{
    for (const Info& i : kTable)
        if (!i.prefix && text.compare(QLatin1String(i.text), Qt::CaseInsensitive) == 0)
            return i.op;
    // OpCount stands for "no such operator", so callers must check for it before calling info().
    return OpCount;
}

ExprOperator::Op ExprOperator::prefix_from(QStringView text)
{
    for (const Info& i : kTable)
        if (i.prefix && text.compare(QLatin1String(i.text), Qt::CaseInsensitive) == 0)
            return i.op;
    return OpCount;
}

} // namespace rt
