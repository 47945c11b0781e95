#pragma once

#include "dw/expr/ExprLexer.h"
#include "dw/expr/ExprNode.h"

#include <QString>

#include <memory>
#include <vector>

namespace rt {

// Recursive descent over the operator table (precedence climbing). The parser keeps its whole
// state in the object; the first error stops it and keeps its position. Nesting is bounded, so
// no text, however deep, can exhaust the stack of the parser or of the evaluator later.
class ExprParser {
public:
    struct SortKey {
        std::unique_ptr<ExprNode> node;
        bool descending = false;
    };

    // Height of the tree, which bounds the evaluator's recursion.
    static constexpr int max_depth = 200;
    // Recursion of the parser. Parentheses nest without adding nodes, and dump() may add a
    // pair per level, so the bound leaves room for twice the height: whatever parses prints
    // back to a text that parses again.
    static constexpr int max_nesting = 2 * max_depth + 8;

    explicit ExprParser(const QString& text);

    // The whole text as one expression; null on error.
    std::unique_ptr<ExprNode> parse();
    // Sort criteria: "expr [A|D], ..."; an empty text gives no keys.
    std::vector<SortKey> parse_sort();

    bool failed() const { return failed_; }
    int error_position() const { return error_position_; }
    const QString& error_message() const { return error_message_; }

private:
    using Token = ExprLexer::Token;
    using Kind = ExprLexer::Kind;

    void advance();
    Token peek() const;
    std::unique_ptr<ExprNode> expression(int min_precedence);
    std::unique_ptr<ExprNode> operand();
    std::unique_ptr<ExprNode> primary();
    std::unique_ptr<ExprNode> number();
    std::unique_ptr<ExprNode> call(const Token& name);
    std::unique_ptr<ExprNode> case_expression(const Token& name);
    bool close_paren(int open_position);
    std::unique_ptr<ExprNode> finish(std::unique_ptr<ExprNode> node);
    std::nullptr_t fail(int position, const QString& message);
    ExprOperator::Op binary_operator() const;
    static bool is_reserved(const Token& t);
    static QString describe(const Token& t);

    QString text_;
    ExprLexer lexer_;
    Token tok_;
    int nesting_ = 0;
    bool failed_ = false;
    int error_position_ = 0;
    QString error_message_;
};

} // namespace rt
