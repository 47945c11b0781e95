/*
 * Turns the text of an expression, or of a sort list, into a tree of ExprNode while looking at one
 * current token. advance() loads tok_ from the lexer; the parsing methods start with tok_ on the
 * first token they have to read and leave it on the first one after their piece. expression()
 * joins operands with binary operators, operand() takes prefix operators, and primary() goes back
 * up to expression() for parentheses, arguments and case arms. An error is recorded in the object
 * and a null travels up through the callers. A parser serves one text once: nothing rewinds the
 * lexer or clears failed_.
 */
#include "dw/expr/ExprParser.h"

namespace rt {

// The lexer is built from the member and not from the parameter, so text_ has to stay declared
// before lexer_ in the class.
ExprParser::ExprParser(const QString& text) : text_(text), lexer_(text_) {}

// Returns nullptr_t so that a method giving any kind of unique_ptr can write "return fail(...)".
// Later errors are mostly consequences of the first one, so they do not replace it.
std::nullptr_t ExprParser::fail(int position, const QString& message)
{
    if (!failed_) {
        failed_ = true;
        error_position_ = position;
        error_message_ = message;
    }
    return nullptr;
}

void ExprParser::advance()
{
    // A lexer error is recorded here but not returned: callers notice it through failed_ or
    // because no rule accepts an Error token.
    tok_ = lexer_.next();
    if (tok_.kind == Kind::Error)
        fail(tok_.position, lexer_.error());
}

ExprParser::Token ExprParser::peek() const
{
    // Reading from a copy leaves the real lexer where it was. An error in the token looked at is
    // not recorded until advance() reaches it.
    ExprLexer copy = lexer_;
    return copy.next();
}

QString ExprParser::describe(const Token& t)
{
    switch (t.kind) {
    case Kind::End: return QStringLiteral("el final de la expresión");
    case Kind::String: return QStringLiteral("la cadena %1").arg(ExprLexer::quote(t.text));
    default: return QStringLiteral("«%1»").arg(t.text);
    }
}

bool ExprParser::is_reserved(const Token& t)
{
    // Words that may not stand where a value is expected. "case", "all", "page" and "group" are
    // left out on purpose of the grammar: they have a meaning only in their own place, so columns
    // may carry those names.
    for (const char* w : {"and", "or", "not", "for", "when", "then", "else", "to", "is"})
        if (t.is_word(w))
            return true;
    return false;
}

ExprOperator::Op ExprParser::binary_operator() const
{
    // The kind is tested first because a string literal holds its content in text: the literal
    // 'and' must not be taken for the operator.
    if (tok_.kind != Kind::Symbol && tok_.kind != Kind::Word)
        return ExprOperator::OpCount;
    return ExprOperator::binary_from(tok_.text);
}

std::unique_ptr<ExprNode> ExprParser::finish(std::unique_ptr<ExprNode> node)
{
    // A chain such as a + b + c adds a level of height for each operator while expression() merely
    // loops, so nesting_ does not see it. The height is therefore checked on each node that gets
    // children.
    node->update_depth();
    if (node->depth > max_depth)
        return fail(node->position, QStringLiteral("la expresión está demasiado anidada"));
    return node;
}

std::unique_ptr<ExprNode> ExprParser::parse()
{
    advance();
    if (failed_)
        return nullptr;
    if (tok_.kind == Kind::End)
        return fail(0, QStringLiteral("la expresión está vacía"));
    auto node = expression(1);
    if (!node)
        return nullptr;
    // expression() stops at a token it cannot use as an operator. A stray ")" gets its own
    // message, and other leftovers, such as the second value in "1 2", are reported as a missing
    // operator.
    if (tok_.kind == Kind::RParen)
        return fail(tok_.position, QStringLiteral("sobra un paréntesis de cierre"));
    if (tok_.kind != Kind::End)
        return fail(tok_.position, QStringLiteral("se esperaba un operador en lugar de %1").arg(describe(tok_)));
    return node;
}

std::vector<ExprParser::SortKey> ExprParser::parse_sort()
{
    // An error gives an empty list, the same as an empty text, so the caller has to ask failed()
    // to tell them apart.
    std::vector<SortKey> keys;
    advance();
    if (failed_ || tok_.kind == Kind::End)
        return keys;
    while (true) {
        SortKey key;
        key.node = expression(1);
        if (!key.node)
            return {};
        if (tok_.is_word("a") || tok_.is_word("asc") || tok_.is_word("d") || tok_.is_word("desc")) {
            // The word is one of the four by now, so its first letter decides. The direction is
            // read after a complete expression, which lets a column called d be a key: "d d" sorts
            // by d, descending.
            key.descending = tok_.text.startsWith(u'd', Qt::CaseInsensitive);
            advance();
        }
        keys.push_back(std::move(key));
        if (tok_.kind == Kind::Comma) {
            // A comma promises another key: in "a," the next expression() finds the end of the
            // text and fails.
            advance();
            continue;
        }
        if (tok_.kind == Kind::End)
            break;
        fail(tok_.position, QStringLiteral("se esperaba «A», «D» o «,» en lugar de %1").arg(describe(tok_)));
        return {};
    }
    if (failed_)
        return {};
    return keys;
}

// Reads an operand and then the operators that bind at least as tightly as min_precedence. In 1 +
// 2 * 3 the right side of "+" is read with a higher minimum, which "*" still meets, so 2 * 3
// becomes one operand. Null means that an error is recorded.
std::unique_ptr<ExprNode> ExprParser::expression(int min_precedence)
{
    // Counts the calls now open. The limit is 2 * 200 + 8 = 408, so the 409th nested call fails;
    // it takes back its own increment because it skips the common exit below.
    if (++nesting_ > max_nesting) {
        --nesting_;
        return fail(tok_.position, QStringLiteral("la expresión está demasiado anidada"));
    }
    auto left = operand();
    while (left && !failed_) {
        const ExprOperator::Op op = binary_operator();
        if (op == ExprOperator::OpCount)
            break;
        const auto& info = ExprOperator::info(op);
        if (info.precedence < min_precedence)
            break;
        const int position = tok_.position;
        advance();
        // A left-associative operator asks for one more on its right, so in 8 - 3 - 2 the second
        // minus is left to this loop, giving (8 - 3) - 2. A right-associative one asks for its own
        // precedence and lets the right side take the repeat.
        auto right = expression(info.right_assoc ? info.precedence : info.precedence + 1);
        if (!right) {
            left.reset();
            break;
        }
        auto node = std::make_unique<ExprNode>(ExprNode::Kind::Binary, position);
        node->op = op;
        node->args.push_back(std::move(left));
        node->args.push_back(std::move(right));
        // finish() gives null when the tree gets too high, which ends the loop.
        left = finish(std::move(node));
    }
    --nesting_;
    // A bad token right after a good operand sets failed_ while left is still filled; the
    // half-read tree is dropped here.
    if (failed_)
        return nullptr;
    return left;
}

std::unique_ptr<ExprNode> ExprParser::operand()
{
    if (failed_)
        return nullptr;
    ExprOperator::Op op = ExprOperator::OpCount;
    if (tok_.kind == Kind::Symbol || tok_.kind == Kind::Word)
        op = ExprOperator::prefix_from(tok_.text);
    if (op == ExprOperator::OpCount)
        return primary();
    const int position = tok_.position;
    advance();
    // The operand is read with the operator's own precedence: whatever binds as tightly or tighter
    // goes under the prefix operator, and looser operators stay outside it.
    auto child = expression(ExprOperator::info(op).precedence);
    if (!child)
        return nullptr;
    auto node = std::make_unique<ExprNode>(ExprNode::Kind::Unary, position);
    node->op = op;
    node->args.push_back(std::move(child));
    return finish(std::move(node));
}

std::unique_ptr<ExprNode> ExprParser::number()
{
    auto node = std::make_unique<ExprNode>(ExprNode::Kind::Literal, tok_.position);
    node->text = tok_.text;
    bool whole = false;
    // Whole numbers that fit 64 bits stay integers and the rest become Decimal: 12 is an integer,
    // while 1.5 and 9223372036854775808 are decimals. The spelling is kept in text as well.
    const qlonglong n = tok_.text.toLongLong(&whole);
    if (whole) {
        node->literal = Value(std::int64_t(n));
    } else {
        // A number written without its leading zero, such as .5, is handed over as 0.5.
        const auto d = Decimal::parse(tok_.text.startsWith(u'.') ? u'0' + tok_.text : tok_.text);
        if (!d)
            return fail(tok_.position, QStringLiteral("el número %1 no cabe").arg(tok_.text));
        node->literal = *d;
    }
    advance();
    return node;
}

std::unique_ptr<ExprNode> ExprParser::primary()
{
    switch (tok_.kind) {
    case Kind::Number: return number();
    case Kind::String: {
        auto node = std::make_unique<ExprNode>(ExprNode::Kind::Literal, tok_.position);
        node->literal = tok_.text;
        advance();
        return node;
    }
    case Kind::LParen: {
        const int open = tok_.position;
        advance();
        auto inner = expression(1);
        if (!inner || !close_paren(open))
            return nullptr;
        // Parentheses leave no node behind: (a) gives the same tree as a, and they count towards
        // nesting_ but not towards depth.
        return inner;
    }
    case Kind::Word: {
        if (is_reserved(tok_))
            return fail(tok_.position, QStringLiteral("se esperaba un valor en lugar de %1").arg(describe(tok_)));
        // A copy, because the two advance() calls below overwrite tok_ while the name is still
        // needed.
        const Token name = tok_;
        // The next token tells a function from a column. "case" is special only before a
        // parenthesis; elsewhere it is a column name like others, and whether the column exists is
        // checked when the expression is prepared.
        if (peek().kind == Kind::LParen) {
            advance(); // the name
            advance(); // the parenthesis
            if (name.is_word("case"))
                return case_expression(name);
            return call(name);
        }
        auto node = std::make_unique<ExprNode>(ExprNode::Kind::Column, name.position);
        node->text = name.text;
        advance();
        return node;
    }
    case Kind::End: return fail(tok_.position, QStringLiteral("falta un valor al final de la expresión"));
    case Kind::Error: return nullptr;
    default: break;
    }
    return fail(tok_.position, QStringLiteral("se esperaba un valor en lugar de %1").arg(describe(tok_)));
}

bool ExprParser::close_paren(int open_position)
{
    if (failed_)
        return false;
    if (tok_.kind == Kind::RParen) {
        advance();
        return !failed_;
    }
    // At the end of the text the useful place is the parenthesis left open: "(1 + 2" is reported
    // at position 0 and not at its end.
    if (tok_.kind == Kind::End)
        fail(open_position, QStringLiteral("falta cerrar el paréntesis"));
    else
        fail(tok_.position, QStringLiteral("se esperaba «)» en lugar de %1").arg(describe(tok_)));
    return false;
}

// Starts after the opening parenthesis. Arguments are read until ")" or until a "for" clause,
// which has to be the last thing in the call, as in sum(x for group 1).
std::unique_ptr<ExprNode> ExprParser::call(const Token& name)
{
    auto node = std::make_unique<ExprNode>(ExprNode::Kind::Call, name.position);
    node->text = name.text;
    // The token of the parenthesis has been passed, so its place is taken as the character after
    // the name: for sum at position 4 that is 7.
    const int open = name.position + int(name.text.size());
    if (tok_.kind == Kind::RParen) {
        advance();
        return failed_ ? nullptr : finish(std::move(node));
    }
    while (true) {
        auto arg = expression(1);
        if (!arg)
            return nullptr;
        node->args.push_back(std::move(arg));
        if (tok_.is_word("for")) {
            advance();
            if (tok_.is_word("all")) {
                node->range = ExprNode::Range::All;
                advance();
            } else if (tok_.is_word("page")) {
                node->range = ExprNode::Range::Page;
                advance();
            } else if (tok_.is_word("group")) {
                advance();
                bool ok = false;
                // Text that is not a whole number leaves ok false. The level itself is not checked
                // against a range here, since the number of groups is known only to the scope in
                // prepare().
                const int level = tok_.kind == Kind::Number ? tok_.text.toInt(&ok) : 0;
                if (!ok)
                    return fail(tok_.position, QStringLiteral("se esperaba el número del grupo"));
                node->range = ExprNode::Range::Group;
                node->group = level;
                advance();
            } else {
                return fail(tok_.position, QStringLiteral("se esperaba «all», «group» o «page» después de «for»"));
            }
            if (!close_paren(open))
                return nullptr;
            return finish(std::move(node));
        }
        if (tok_.kind == Kind::Comma) {
            advance();
            continue;
        }
        if (!close_paren(open))
            return nullptr;
        return finish(std::move(node));
    }
}

// Reads case(x when ... then ... else ...) from the subject on. An arm holds one value and an
// operator for "is", two values for "to", or a list of one or more values.
std::unique_ptr<ExprNode> ExprParser::case_expression(const Token& name)
{
    auto node = std::make_unique<ExprNode>(ExprNode::Kind::Case, name.position);
    node->text = name.text;
    const int open = name.position + int(name.text.size());
    auto subject = expression(1);
    if (!subject)
        return nullptr;
    node->args.push_back(std::move(subject));
    while (tok_.is_word("when")) {
        advance();
        ExprNode::CaseArm arm;
        if (tok_.is_word("is")) {
            advance();
            const ExprOperator::Op op = binary_operator();
            // OpCount lies outside the range of comparisons, so a token that is no operator at all
            // is refused by the same test.
            if (!ExprOperator::is_comparison(op))
                return fail(tok_.position, QStringLiteral("se esperaba una comparación después de «is»"));
            arm.match = ExprNode::CaseArm::Match::Is;
            arm.op = op;
            advance();
            auto v = expression(1);
            if (!v)
                return nullptr;
            arm.values.push_back(std::move(v));
        } else {
            auto v = expression(1);
            if (!v)
                return nullptr;
            arm.values.push_back(std::move(v));
            if (tok_.is_word("to")) {
                advance();
                auto hi = expression(1);
                if (!hi)
                    return nullptr;
                // values[0] is the lower end as written and values[1] the upper. A range cannot be
                // mixed with a list: after "1 to 5" the next word has to be "then".
                arm.match = ExprNode::CaseArm::Match::Range;
                arm.values.push_back(std::move(hi));
            } else {
                while (tok_.kind == Kind::Comma) {
                    advance();
                    auto more = expression(1);
                    if (!more)
                        return nullptr;
                    arm.values.push_back(std::move(more));
                }
            }
        }
        if (!tok_.is_word("then"))
            return fail(tok_.position, QStringLiteral("se esperaba «then» en lugar de %1").arg(describe(tok_)));
        advance();
        arm.result = expression(1);
        if (!arm.result)
            return nullptr;
        node->arms.push_back(std::move(arm));
    }
    // At least one "when" is required, while "else" may be missing, which leaves otherwise null.
    if (node->arms.empty())
        return fail(tok_.position, QStringLiteral("se esperaba «when» en lugar de %1").arg(describe(tok_)));
    if (tok_.is_word("else")) {
        advance();
        node->otherwise = expression(1);
        if (!node->otherwise)
            return nullptr;
    }
    if (!close_paren(open))
        return nullptr;
    return finish(std::move(node));
}

} // namespace rt
