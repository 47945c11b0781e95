#pragma once

#include "core/Value.h"
#include "dw/expr/ExprType.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace rt {

class ExprContext;
class ExprNode;
class ExprScope;

// An expression of the DataWindow language: filters, sort keys, find, computed fields,
// conditional properties and Evaluate() all go through it.
//
// Parse once, prepare against a scope (names to column indexes, functions to their rows,
// static types checked, constant parts folded), then evaluate per row. A text that does not
// parse or prepare keeps its error with the position where it went wrong; evaluating it
// answers null. Nulls: arithmetic and comparisons with a null answer null; "and" and "or"
// are three-valued (null and false is false, null or true is true); a condition that is null
// counts as not met.
class Expression {
public:
    struct Error {
        int position = -1; // 0-based offset into the text; -1 when there is no error
        QString message;
        // "posición 12: <message>", for the caller to show or to log.
        QString text() const;
    };

    Expression();
    explicit Expression(const QString& text);
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    const QString& text() const { return text_; }
    bool has_parse_error() const { return !root_; }
    bool has_error() const { return error_.position >= 0; }
    const Error& error() const { return error_; }

    // Resolves the expression against `scope`. False (with error()) for an unknown column,
    // function or group, a wrong number of arguments or operands of incompatible types.
    bool prepare(const ExprScope& scope);
    bool is_prepared() const { return prepared_ != nullptr; }
    // Static type after prepare().
    ExprType type() const;
    // True after prepare() when the expression folded into one constant.
    bool is_constant() const;

    Value evaluate(const ExprContext& ctx, int row) const;
    // Whether the expression is true for the row; null, false and errors count as no.
    bool evaluate_true(const ExprContext& ctx, int row) const;

    // The parsed expression printed back in canonical form; parses to the same tree.
    QString dump() const;
    // Column (and computed field) names the expression reads, each once, as written.
    QStringList referenced_columns() const;
    // After prepare(): the 0-based index of the column when the expression is nothing but a
    // column (not a computed field); -1 otherwise.
    int plain_column() const;

    // For the sort keys, which are parsed as a list of expressions.
    static Expression from_node(const QString& text, std::unique_ptr<ExprNode> root);

private:
    QString text_;
    std::unique_ptr<ExprNode> root_;
    std::unique_ptr<ExprNode> prepared_;
    Error error_;
};

} // namespace rt
