/*
 * Evaluates, prints and copies expression trees. evaluate() gives a node's value for a row and
 * test() its three-valued truth. evaluate() hands not, and, or and comparisons to test(), which
 * sends what it does not handle itself back to evaluate(), so an operator dropped from test()
 * alone would make the two call each other without end. Comparisons go through compare_sides(),
 * which relies on the constant settle_constant() stored beforehand and updates its scaled form
 * while rows are read.
 */
#include "dw/expr/ExprNode.h"

#include "dw/expr/ExprContext.h"
#include "dw/expr/ExprFunction.h"
#include "dw/expr/ExprLexer.h"
#include "dw/expr/Expression.h"

#include <cmath>

namespace rt {

namespace {

// An overflowed decimal is no number at all: the language answers null for it.
Value clean(Value v)
{
    if (v.type() == Value::Type::Decimal && !v.to_decimal()->is_valid())
        return {};
    // Infinity and NaN from floating-point arithmetic become null as well.
    if (v.type() == Value::Type::Double && !std::isfinite(*v.to_double()))
        return {};
    return v;
}

// A literal without copying it; other nodes are evaluated into `tmp`.
const Value& operand(const ExprNode& n, const ExprContext& ctx, int row, Value& tmp)
{
    // The returned reference points into the node or at `tmp`, so the caller must keep `tmp` alive
    // while using it and pass a different one for each operand.
    if (n.kind == ExprNode::Kind::Literal)
        return n.literal;
    if (n.kind == ExprNode::Kind::Column && !n.computed && n.column >= 0)
        tmp = ctx.item(row, n.column);
    else
        tmp = n.evaluate(ctx, row);
    return tmp;
}

// Raises exactly in decimals when neither side is a double and the exponent is a moderate integer,
// otherwise in floating point. A side that is not a number gives null.
Value power(const Value& a, const Value& b)
{
    if (!a.is_number() || !b.is_number())
        return {};
    if (a.type() != Value::Type::Double && b.type() != Value::Type::Double) {
        const Decimal e = *b.to_decimal();
        const auto whole = e.to_int64();
        // The bound keeps the loop below to 13 rounds at most and makes negating the exponent
        // harmless.
        if (whole && *whole >= -4096 && *whole <= 4096) {
            Decimal base = *a.to_decimal();
            Decimal result(1);
            // Squares the base once per binary digit of the exponent and multiplies in those whose
            // digit is 1. For 3^5 the result goes 1, 3, 243 while the base goes 3, 9, 81. An
            // overflow ends the loop early and clean() turns it into null. Exponent 0 skips the
            // loop and gives 1.
            for (std::int64_t n = *whole < 0 ? -*whole : *whole; n > 0 && result.is_valid(); n >>= 1) {
                if (n & 1)
                    result = result * base;
                if (n > 1)
                    base = base * base;
            }
            // The loop worked with the exponent's absolute value: 2^-3 is computed as 1 / 8.
            if (*whole < 0)
                result = Decimal(1) / result;
            return clean(result);
        }
    }
    return clean(std::pow(*a.to_double(), *b.to_double()));
}

void dump_child(const ExprNode& child, bool parens, QString& out)
{
    if (parens)
        out += u'(';
    child.dump(out);
    if (parens)
        out += u')';
}

} // namespace

// Copies the subtree with children of its own, while `computed` and `function` still refer to the
// same objects. Fields are copied by hand, so a new field in the node has to be added here or
// clones lose it.
std::unique_ptr<ExprNode> ExprNode::clone() const
{
    auto n = std::make_unique<ExprNode>(kind, position);
    n->depth = depth;
    n->text = text;
    n->literal = literal;
    n->op = op;
    for (const auto& a : args)
        n->args.push_back(a->clone());
    for (const CaseArm& arm : arms) {
        // An arm owns its nodes through unique_ptr and cannot be copied whole, so it is rebuilt
        // piece by piece.
        CaseArm c;
        c.match = arm.match;
        c.op = arm.op;
        for (const auto& v : arm.values)
            c.values.push_back(v->clone());
        c.result = arm.result->clone();
        n->arms.push_back(std::move(c));
    }
    if (otherwise)
        n->otherwise = otherwise->clone();
    n->range = range;
    n->group = group;
    n->column = column;
    n->computed = computed;
    n->function = function;
    n->type = type;
    // The clone keeps the serial, and with it the key of the cached aggregate results.
    n->serial = serial;
    n->constant = constant;
    n->constant_left = constant_left;
    n->constant_int = constant_int;
    n->constant_decimal = constant_decimal;
    n->constant_text = constant_text;
    n->constant_scaled = constant_scaled;
    n->constant_scale = constant_scale;
    return n;
}

// Looks only at direct children, so their depths must be settled first. A leaf gets 1; in a + b *
// c the product gets 2 and the sum 3.
void ExprNode::update_depth()
{
    int d = 0;
    for (const auto& a : args)
        d = std::max(d, a->depth);
    for (const CaseArm& arm : arms) {
        for (const auto& v : arm.values)
            d = std::max(d, v->depth);
        d = std::max(d, arm.result->depth);
    }
    if (otherwise)
        d = std::max(d, otherwise->depth);
    depth = d + 1;
}

int ExprNode::precedence() const
{
    if (kind == Kind::Unary || kind == Kind::Binary)
        return ExprOperator::info(op).precedence;
    // Higher than any operator's precedence, so literals, columns, calls and cases are printed
    // without added parentheses.
    return 100;
}

QString ExprNode::literal_text(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null: return QStringLiteral("null");
    case Value::Type::String: return ExprLexer::quote(v.to_string());
    // Printed as a comparison, which evaluates to the same boolean when read back.
    case Value::Type::Boolean: return *v.to_bool() ? QStringLiteral("(1 = 1)") : QStringLiteral("(1 = 0)");
    case Value::Type::Date: return QStringLiteral("date(%1)").arg(ExprLexer::quote(v.to_string()));
    case Value::Type::DateTime: return QStringLiteral("datetime(%1)").arg(ExprLexer::quote(v.to_string()));
    case Value::Type::Time: return QStringLiteral("time(%1)").arg(ExprLexer::quote(v.to_string()));
    default: break;
    }
    const QString s = v.to_string();
    // dump() adds no parentheses around literals, so a negative number brings its own. A constant
    // -2 squared prints as (-2) ^ 2, which is 4; without them ^ would bind first and give -4.
    return s.startsWith(u'-') ? QStringLiteral("(%1)").arg(s) : s;
}

void ExprNode::dump(QString& out) const
{
    switch (kind) {
    case Kind::Literal:
        // Strings are quoted again from the decoded value. Other literals keep their spelling,
        // unless there is no text to keep, in which case the value supplies it.
        if (literal.type() == Value::Type::String || text.isEmpty())
            out += literal_text(literal);
        else
            out += text;
        return;
    case Kind::Column: out += text; return;
    case Kind::Unary: {
        const auto& info = ExprOperator::info(op);
        out += QLatin1String(info.text);
        if (op == ExprOperator::Not)
            out += u' ';
        dump_child(*args[0], args[0]->precedence() < info.precedence, out);
        return;
    }
    case Kind::Binary: {
        const auto& info = ExprOperator::info(op);
        const int lp = args[0]->precedence(), rp = args[1]->precedence();
        // At equal precedence only the side that would regroup on reading gets parentheses: a - (b
        // - c) keeps them and (a - b) - c loses them. For the right-associative ^ it is the other
        // way round.
        dump_child(*args[0], lp < info.precedence || (lp == info.precedence && info.right_assoc), out);
        out += u' ';
        out += QLatin1String(info.text);
        out += u' ';
        dump_child(*args[1], rp < info.precedence || (rp == info.precedence && !info.right_assoc), out);
        return;
    }
    case Kind::Call:
        out += text;
        out += u'(';
        for (size_t i = 0; i < args.size(); ++i) {
            if (i)
                out += QStringLiteral(", ");
            args[i]->dump(out);
        }
        switch (range) {
        case Range::None: break;
        case Range::All: out += QStringLiteral(" for all"); break;
        case Range::Group: out += QStringLiteral(" for group %1").arg(group); break;
        case Range::Page: out += QStringLiteral(" for page"); break;
        }
        out += u')';
        return;
    case Kind::Case:
        out += text;
        out += u'(';
        args[0]->dump(out);
        for (const CaseArm& arm : arms) {
            out += QStringLiteral(" when ");
            switch (arm.match) {
            case CaseArm::Match::Values:
                for (size_t i = 0; i < arm.values.size(); ++i) {
                    if (i)
                        out += QStringLiteral(", ");
                    arm.values[i]->dump(out);
                }
                break;
            case CaseArm::Match::Range:
                arm.values[0]->dump(out);
                out += QStringLiteral(" to ");
                arm.values[1]->dump(out);
                break;
            case CaseArm::Match::Is:
                out += QStringLiteral("is ");
                out += QLatin1String(ExprOperator::info(arm.op).text);
                out += u' ';
                arm.values[0]->dump(out);
                break;
            }
            out += QStringLiteral(" then ");
            arm.result->dump(out);
        }
        if (otherwise) {
            out += QStringLiteral(" else ");
            otherwise->dump(out);
        }
        out += u')';
        return;
    }
}

// Adds to what `out` already holds, comparing names without case and keeping the first spelling. A
// computed column is listed by its own name; the columns its expression uses are not followed.
void ExprNode::collect_columns(QStringList& out) const
{
    if (kind == Kind::Column && !out.contains(text, Qt::CaseInsensitive))
        out += text;
    for (const auto& a : args)
        a->collect_columns(out);
    for (const CaseArm& arm : arms) {
        for (const auto& v : arm.values)
            v->collect_columns(out);
        arm.result->collect_columns(out);
    }
    if (otherwise)
        otherwise->collect_columns(out);
}

// Strings, dates and times have no truth and count as null does.
std::optional<bool> ExprNode::truth(const Value& v)
{
    if (v.is_null())
        return std::nullopt;
    if (v.type() == Value::Type::Boolean || v.is_number())
        return v.to_bool();
    return std::nullopt;
}

// Looks at the kinds of both operands, so it must run after they have taken their final form, and
// again if one of them becomes a literal later.
void ExprNode::settle_constant()
{
    constant = Constant::None;
    if (kind != Kind::Binary || !ExprOperator::is_comparison(op))
        return;
    const bool left = args[0]->kind == Kind::Literal, right = args[1]->kind == Kind::Literal;
    // Two literals or none: there is no single constant side to prepare, and compare_sides() takes
    // its general path.
    if (left == right)
        return;
    constant_left = left;
    const Value& v = args[left ? 0 : 1]->literal;
    switch (v.type()) {
    case Value::Type::String:
        constant = Constant::Text;
        constant_text = v.to_string();
        break;
    case Value::Type::Int:
    case Value::Type::Long:
    case Value::Type::LongLong:
        constant = Constant::Integer;
        constant_int = *v.to_int64();
        // The decimal form is kept too, because an integer constant may meet a column of decimals.
        constant_decimal = Decimal(static_cast<long long>(constant_int));
        break;
    case Value::Type::Decimal:
        constant = Constant::Decimal;
        constant_decimal = *v.to_decimal();
        break;
    // Null, double, date and time constants stay at None and are left to Value::compare().
    default: break;
    }
}

// Returns how the left side compares with the right. It tries the stored form of a plain column
// first, then the item's value against the prepared constant, and last Value::compare().
int ExprNode::compare_sides(const ExprContext& ctx, int row) const
{
    auto from = [](std::optional<int> c) { return c ? *c : kIncomparable; };
    if (constant == Constant::None) {
        Value tl, tr;
        return from(Value::compare(operand(*args[0], ctx, row, tl), operand(*args[1], ctx, row, tr)));
    }
    // Most filters compare a column with a constant: read the item where the rows keep it.
    const ExprNode& side = *args[constant_left ? 1 : 0];
    const bool plain_column = side.kind == Kind::Column && !side.computed && side.column >= 0;
    if (plain_column) {
        const ExprContext::Stored s = ctx.stored(row, side.column);
        int c = kIncomparable;
        if (s.kind == ExprContext::Stored::Kind::Text && constant == Constant::Text) {
            // QString::compare() may return any integer, so the sign is reduced to -1, 0 or 1; a
            // raw 2 would read as kIncomparable. The comparison is case-sensitive.
            const int k = QString::compare(*s.text, constant_text);
            c = k < 0 ? -1 : (k > 0 ? 1 : 0);
        } else if (s.kind == ExprContext::Stored::Kind::Scaled && constant != Constant::Text) {
            if (s.scale != constant_scale) {
                constant_scaled = constant_decimal.rescaled(s.scale);
                // The rescaled constant is usable only if it lost nothing. Against scale 2, 100
                // becomes 100.00 and 100.50 compares as 10050 with 10000; 0.125 does not fit, and
                // -2 marks that so the slower path decides.
                constant_scale = constant_scaled == constant_decimal ? s.scale : -2;
            }
            if (constant_scale == s.scale) {
                const Decimal::Coefficient y = constant_scaled.coefficient();
                c = s.units < y ? -1 : (s.units > y ? 1 : 0);
            }
        }
        // `c` compares the column with the constant, so it is turned round when the constant
        // stands on the left: in 5 < monto with monto 7, 1 becomes -1 and the test holds.
        if (c != kIncomparable)
            return constant_left ? -c : c;
    }
    // Reached when the stored form could not settle the comparison, or when the side is no plain
    // column.
    const Value v = plain_column ? ctx.item(row, side.column) : side.evaluate(ctx, row);
    int c = kIncomparable;
    bool done = false;
    switch (v.type()) {
    case Value::Type::Null: return kIncomparable;
    case Value::Type::Int:
    case Value::Type::Long:
    case Value::Type::LongLong:
        if (constant == Constant::Integer) {
            const std::int64_t i = *v.to_int64();
            // Compared rather than subtracted, since a difference of two 64-bit integers can
            // overflow.
            c = i < constant_int ? -1 : (i > constant_int ? 1 : 0);
            done = true;
        }
        break;
    case Value::Type::Decimal:
        if (constant != Constant::Text) {
            const Decimal d = *v.to_decimal();
            if (d.scale() != constant_scale && d.is_valid()) {
                constant_scaled = constant_decimal.rescaled(d.scale());
                // A constant with more decimals than the column cannot be brought down to it.
                constant_scale = constant_scaled == constant_decimal ? d.scale() : -2;
            }
            if (constant_scale == d.scale() && d.is_valid()) {
                const Decimal::Coefficient x = d.coefficient(), y = constant_scaled.coefficient();
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                // The scales could not be matched, so the decimals are compared as they are,
                // against the constant in its original precision.
                const auto o = d <=> constant_decimal;
                c = o < 0 ? -1 : (o > 0 ? 1 : 0);
            }
            done = true;
        }
        break;
    case Value::Type::String:
        if (constant == Constant::Text) {
            const int k = QString::compare(v.to_string(), constant_text);
            c = k < 0 ? -1 : (k > 0 ? 1 : 0);
            done = true;
        }
        break;
    default: break;
    }
    // Pairs of types with no shortcut above, such as an integer item with a decimal constant.
    if (!done)
        c = from(Value::compare(v, args[constant_left ? 0 : 1]->literal));
    // kIncomparable must not be negated: -2 would pass for "less" in test().
    if (constant_left && c != kIncomparable)
        c = -c;
    return c;
}

std::optional<bool> ExprNode::test(const ExprContext& ctx, int row) const
{
    switch (kind) {
    case Kind::Literal: return truth(literal);
    case Kind::Unary:
        if (op == ExprOperator::Not) {
            const auto t = args[0]->test(ctx, row);
            // Negating an unknown leaves it unknown: not null is null.
            return t ? std::optional<bool>(!*t) : std::nullopt;
        }
        break;
    case Kind::Binary:
        if (ExprOperator::is_comparison(op)) {
            const int c = compare_sides(ctx, row);
            if (c == kIncomparable)
                return std::nullopt;
            switch (op) {
            case ExprOperator::Equal: return c == 0;
            case ExprOperator::NotEqual: return c != 0;
            case ExprOperator::Less: return c < 0;
            case ExprOperator::LessEqual: return c <= 0;
            case ExprOperator::Greater: return c > 0;
            default: return c >= 0;
            }
        }
        if (op == ExprOperator::And || op == ExprOperator::Or) {
            // Three-valued logic: a false side decides "and", a true side decides "or",
            // otherwise null wins.
            const bool decisive = op == ExprOperator::Or;
            const auto a = args[0]->test(ctx, row);
            // The right side is not evaluated once the left one has decided.
            if (a && *a == decisive)
                return decisive;
            const auto b = args[1]->test(ctx, row);
            if (b && *b == decisive)
                return decisive;
            // Both sides are known and neither decided, so "and" is true and "or" is false.
            if (a && b)
                return !decisive;
            return std::nullopt;
        }
        break;
    default: break;
    }
    // Only nodes that evaluate() works out without calling test() may get here.
    return truth(evaluate(ctx, row));
}

Value ExprNode::evaluate(const ExprContext& ctx, int row) const
{
    switch (kind) {
    case Kind::Literal: return literal;
    case Kind::Column:
        // A computed column is worked out from its expression, even if it also has a column index.
        if (computed)
            return computed->evaluate(ctx, row);
        // A column that was not resolved still has index -1 and reads as null.
        return column >= 0 ? ctx.item(row, column) : Value();
    case Kind::Unary: {
        if (op == ExprOperator::Not) {
            const auto t = args[0]->test(ctx, row);
            return t ? Value(!*t) : Value();
        }
        const Value v = args[0]->evaluate(ctx, row);
        // Applies to the plus sign too: +'a' is null, not 'a'.
        if (!v.is_number())
            return {};
        return op == ExprOperator::Plus ? v : clean(-v);
    }
    case Kind::Binary: return evaluate_binary(ctx, row);
    // A call whose function was not resolved gives null, and a result out of range is turned into
    // null like that of an operator.
    case Kind::Call: return function ? clean(function->impl({*this, ctx, row})) : Value();
    case Kind::Case: return evaluate_case(ctx, row);
    }
    return {};
}

Value ExprNode::evaluate_binary(const ExprContext& ctx, int row) const
{
    // Logic has one implementation, in test(); an unknown truth comes back as a null value.
    if (op == ExprOperator::And || op == ExprOperator::Or || ExprOperator::is_comparison(op)) {
        const auto t = test(ctx, row);
        return t ? Value(*t) : Value();
    }
    // Both must outlive the switch, since `a` and `b` may refer to them.
    Value tl, tr;
    const Value& a = operand(*args[0], ctx, row, tl);
    const Value& b = operand(*args[1], ctx, row, tr);
    switch (op) {
    case ExprOperator::Add: return clean(a + b);
    case ExprOperator::Subtract: return clean(a - b);
    case ExprOperator::Multiply: return clean(a * b);
    case ExprOperator::Divide: return clean(a / b);
    case ExprOperator::Power: return power(a, b);
    default: return {};
    }
}

// Evaluates the subject once and tries the arms in order. The first hit wins, and the values and
// results of later arms are not evaluated.
Value ExprNode::evaluate_case(const ExprContext& ctx, int row) const
{
    const Value subject = args[0]->evaluate(ctx, row);
    for (const CaseArm& arm : arms) {
        bool hit = false;
        switch (arm.match) {
        case CaseArm::Match::Values:
            for (const auto& v : arm.values) {
                const auto c = Value::compare(subject, v->evaluate(ctx, row));
                if (c && *c == 0) {
                    hit = true;
                    break;
                }
            }
            break;
        case CaseArm::Match::Range: {
            const auto lo = Value::compare(subject, arm.values[0]->evaluate(ctx, row));
            const auto hi = Value::compare(subject, arm.values[1]->evaluate(ctx, row));
            // Both ends belong to the range: 5 matches 1 to 5. With the ends reversed, as in 5 to
            // 1, nothing matches.
            hit = lo && hi && *lo >= 0 && *hi <= 0;
            break;
        }
        case CaseArm::Match::Is: {
            const auto c = Value::compare(subject, arm.values[0]->evaluate(ctx, row));
            // When the two do not compare, the arm is no hit, even for "is <>".
            if (c) {
                switch (arm.op) {
                case ExprOperator::Equal: hit = *c == 0; break;
                case ExprOperator::NotEqual: hit = *c != 0; break;
                case ExprOperator::Less: hit = *c < 0; break;
                case ExprOperator::LessEqual: hit = *c <= 0; break;
                case ExprOperator::Greater: hit = *c > 0; break;
                default: hit = *c >= 0; break;
                }
            }
            break;
        }
        }
        if (hit)
            return arm.result->evaluate(ctx, row);
    }
    // No arm matched: without an else the result is null.
    return otherwise ? otherwise->evaluate(ctx, row) : Value();
}

} // namespace rt
