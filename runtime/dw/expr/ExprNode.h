#pragma once

#include "core/Value.h"
#include "dw/expr/ExprOperator.h"
#include "dw/expr/ExprType.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rt {

class ExprContext;
class ExprFunction;
class Expression;

// One node of a parsed expression. The parser fills the syntax fields; prepare() fills the
// resolved ones (column index, function row, static type) on its own copy of the tree, so the
// parsed tree always prints back as it was written.
class ExprNode {
public:
    enum class Kind { Literal, Column, Unary, Binary, Call, Case };
    enum class Range { None, All, Group, Page };

    // One "when" of a case(): a list of values, a range "a to b" or "is <op> v".
    struct CaseArm {
        enum class Match { Values, Range, Is };
        Match match = Match::Values;
        ExprOperator::Op op = ExprOperator::Equal;
        std::vector<std::unique_ptr<ExprNode>> values;
        std::unique_ptr<ExprNode> result;
    };

    explicit ExprNode(Kind k, int pos = 0) : kind(k), position(pos) {}

    Kind kind;
    int position = 0; // offset in the expression text, for error messages
    int depth = 1;    // height of the subtree; the parser limits it

    QString text;     // literal as written, column name, function name
    Value literal;
    ExprOperator::Op op = ExprOperator::OpCount;
    std::vector<std::unique_ptr<ExprNode>> args; // operands, call arguments, case subject
    std::vector<CaseArm> arms;
    std::unique_ptr<ExprNode> otherwise;
    Range range = Range::None;
    int group = 0;

    // Resolved by prepare().
    int column = -1;
    std::shared_ptr<const Expression> computed;
    const ExprFunction* function = nullptr;
    ExprType type = ExprType::Any;
    std::uint64_t serial = 0; // unique per prepared aggregate, keys its cached results

    // A comparison with one constant side keeps the constant in the form rows are compared
    // in, so a filter over many rows does not convert it again for each one.
    enum class Constant { None, Integer, Decimal, Text };
    Constant constant = Constant::None;
    bool constant_left = false;
    std::int64_t constant_int = 0;
    Decimal constant_decimal;
    QString constant_text;
    void settle_constant();
    // The decimal constant at the scale the column's values last came in: most columns hold
    // one scale, so the comparison becomes one of two integers.
    mutable Decimal constant_scaled;
    mutable int constant_scale = -1;

    std::unique_ptr<ExprNode> clone() const;
    void dump(QString& out) const;
    void collect_columns(QStringList& out) const;
    // Height bookkeeping for a node built from children.
    void update_depth();

    Value evaluate(const ExprContext& ctx, int row) const;
    // Three-valued truth of the node for a row, without building intermediate values for
    // comparisons and logic.
    std::optional<bool> test(const ExprContext& ctx, int row) const;
    // Evaluates for a condition: null and false are both "no".
    bool evaluate_true(const ExprContext& ctx, int row) const { return test(ctx, row).value_or(false); }

    // The text a value takes as a literal in dump() (folded constants print this way).
    static QString literal_text(const Value& v);
    // Three-valued truth of a value: nullopt for null or a value with no truth.
    static std::optional<bool> truth(const Value& v);

private:
    int precedence() const;
    // -1, 0 or 1; kIncomparable when a side is null or the two do not compare. (Not an
    // optional: building one per row costs a store-forwarding stall on every comparison.)
    static constexpr int kIncomparable = 2;
    int compare_sides(const ExprContext& ctx, int row) const;
    Value evaluate_binary(const ExprContext& ctx, int row) const;
    Value evaluate_case(const ExprContext& ctx, int row) const;
};

} // namespace rt
