/*
 * Holds an expression as two trees: root_, as it was parsed, and prepared_, a copy tied to a
 * scope. The constructor parses, prepare() clones root_ and lets Preparer resolve names, check
 * types and fold constants in the copy, and the evaluate methods run on that copy. Because root_
 * is left alone, dump() and referenced_columns() show the expression as written, and it can be
 * prepared again against another scope. error_ serves both stages. A failed stage leaves prepared_
 * null, and the evaluate methods then answer null or false.
 */
#include "dw/expr/Expression.h"

#include "dw/expr/ExprContext.h"
#include "dw/expr/ExprFunction.h"
#include "dw/expr/ExprNode.h"
#include "dw/expr/ExprParser.h"
#include "dw/expr/ExprScope.h"

#include <atomic>

namespace rt {

namespace {

// Folding evaluates constant parts once, with no rows at all.
class NoRows : public ExprContext {
public:
    int row_count() const override { return 0; }
    Value item(int, int) const override { return {}; }
};

QString type_name(ExprType t)
{
    switch (t) {
    case ExprType::String: return QStringLiteral("texto");
    case ExprType::Number: return QStringLiteral("número");
    case ExprType::Boolean: return QStringLiteral("valor lógico");
    case ExprType::Date: return QStringLiteral("fecha");
    case ExprType::DateTime: return QStringLiteral("fecha y hora");
    case ExprType::Time: return QStringLiteral("hora");
    case ExprType::Any: break;
    }
    return QStringLiteral("valor");
}

ExprType type_of(const Value& v)
{
    switch (v.type()) {
    case Value::Type::String: return ExprType::String;
    case Value::Type::Boolean: return ExprType::Boolean;
    case Value::Type::Date: return ExprType::Date;
    case Value::Type::DateTime: return ExprType::DateTime;
    case Value::Type::Time: return ExprType::Time;
    // A null value has no type of its own and comes out as Any, so it passes the type checks that
    // follow.
    default: return v.is_number() ? ExprType::Number : ExprType::Any;
    }
}

bool is_datelike(ExprType t) { return t == ExprType::Date || t == ExprType::DateTime; }

// Any is compatible with everything because its real type shows up per row. Date and DateTime mix;
// Time is comparable only with Time or Any, and a number with a string is refused.
bool comparable(ExprType a, ExprType b)
{
    return a == ExprType::Any || b == ExprType::Any || a == b || (is_datelike(a) && is_datelike(b));
}

bool numeric(ExprType t) { return t == ExprType::Number || t == ExprType::Any; }
// Numbers are accepted as conditions too, so "not", "and" and "or" work on numeric flags.
bool logical(ExprType t) { return t == ExprType::Boolean || t == ExprType::Number || t == ExprType::Any; }

// Walks the tree once, children before parents, writing types and resolved names into the nodes.
// The walk stops at the first failure, so error describes one problem.
class Preparer {
public:
    explicit Preparer(const ExprScope& scope) : scope_(scope) {}

    bool run(ExprNode& n);
    Expression::Error error;

private:
    bool fail(const ExprNode& n, const QString& message)
    {
        error.position = n.position;
        error.message = message;
        return false;
    }
    bool operands(const ExprNode& n, ExprType a, ExprType b);
    bool call(ExprNode& n);
    void fold(ExprNode& n);

    const ExprScope& scope_;
};

bool Preparer::operands(const ExprNode& n, ExprType a, ExprType b)
{
    // Answers false in every case, so that run() can return its result directly.
    return fail(n, QStringLiteral("el operador «%1» no admite %2 y %3")
                       .arg(QLatin1String(ExprOperator::info(n.op).text), type_name(a), type_name(b)));
}

bool Preparer::run(ExprNode& n)
{
    // The children go first: the checks below read their types, and fold() can use children that
    // have already become literals.
    for (auto& a : n.args)
        if (!run(*a))
            return false;
    for (auto& arm : n.arms) {
        for (auto& v : arm.values)
            if (!run(*v))
                return false;
        if (!run(*arm.result))
            return false;
    }
    if (n.otherwise && !run(*n.otherwise))
        return false;

    switch (n.kind) {
    case ExprNode::Kind::Literal: n.type = type_of(n.literal); return true;
    case ExprNode::Kind::Column: {
        // A real column wins over a computed field of the same name, as the field is looked up
        // only when the column is unknown.
        n.column = scope_.column_index(n.text);
        // plain_column() tells a column from a computed field by this pointer, so it has to be
        // empty for a real column.
        n.computed.reset();
        if (n.column >= 0) {
            n.type = scope_.column_type(n.column);
            return true;
        }
        QString problem;
        n.computed = scope_.computed(n.text, &problem);
        if (n.computed) {
            n.type = n.computed->type();
            return true;
        }
        // A reason given by the scope, such as a cycle between computed fields, is more useful
        // than "no such column" and takes its place.
        return fail(n, problem.isEmpty() ? QStringLiteral("no existe la columna «%1»").arg(n.text) : problem);
    }
    case ExprNode::Kind::Unary: {
        const ExprType t = n.args[0]->type;
        if (n.op == ExprOperator::Not) {
            if (!logical(t))
                return fail(n, QStringLiteral("el operador «not» no admite %1").arg(type_name(t)));
            n.type = ExprType::Boolean;
        } else {
            if (!numeric(t))
                return fail(n, QStringLiteral("el signo «%1» no admite %2")
                                   .arg(QLatin1String(ExprOperator::info(n.op).text), type_name(t)));
            n.type = ExprType::Number;
        }
        break;
    }
    case ExprNode::Kind::Binary: {
        const ExprType a = n.args[0]->type, b = n.args[1]->type;
        if (ExprOperator::is_comparison(n.op)) {
            if (!comparable(a, b))
                return operands(n, a, b);
            n.type = ExprType::Boolean;
        } else if (n.op == ExprOperator::And || n.op == ExprOperator::Or) {
            if (!logical(a) || !logical(b))
                return operands(n, a, b);
            n.type = ExprType::Boolean;
        } else if (n.op == ExprOperator::Add) {
            if (a == ExprType::Any || b == ExprType::Any) {
                // With one side unknown the other side decides: Any + String is String, and Any +
                // Any stays Any. A date or a logical value is refused even beside Any, since "+"
                // takes strings or numbers here.
                const ExprType other = a == ExprType::Any ? b : a;
                if (other != ExprType::Any && other != ExprType::String && other != ExprType::Number)
                    return operands(n, a, b);
                n.type = other;
            } else if (a == b && (a == ExprType::String || a == ExprType::Number)) {
                n.type = a;
            } else {
                return operands(n, a, b);
            }
        } else {
            // What is left are the arithmetic operators that work on numbers alone, so subtracting
            // two dates is refused.
            if (!numeric(a) || !numeric(b))
                return operands(n, a, b);
            n.type = ExprType::Number;
        }
        break;
    }
    case ExprNode::Kind::Call:
        if (!call(n))
            return false;
        break;
    case ExprNode::Kind::Case: {
        std::optional<ExprType> t;
        // The first result sets the type and a different one turns it into Any, where it stays:
        // Number, Number, String gives Any.
        auto join = [&t](ExprType x) { t = (!t || *t == x) ? x : ExprType::Any; };
        for (const auto& arm : n.arms) {
            // The error is placed on the offending value and not on the case, so the position
            // leads to the right arm.
            for (const auto& v : arm.values)
                if (!comparable(n.args[0]->type, v->type))
                    return fail(*v, QStringLiteral("case() compara %1 con %2")
                                        .arg(type_name(n.args[0]->type), type_name(v->type)));
            join(arm.result->type);
        }
        if (n.otherwise)
            join(n.otherwise->type);
        n.type = t.value_or(ExprType::Any);
        break;
    }
    }
    // Comes after the type is settled: fold() replaces the node's content but leaves n.type, so an
    // expression that folds to null keeps its static type.
    fold(n);
    n.settle_constant();
    return true;
}

bool Preparer::call(ExprNode& n)
{
    n.function = ExprFunction::find(n.text);
    if (!n.function)
        return fail(n, QStringLiteral("no existe la función «%1»").arg(n.text));
    const ExprFunction& f = *n.function;
    if (n.range != ExprNode::Range::None && !f.aggregate)
        return fail(n, QStringLiteral("«for» solo cabe en las funciones de agregado (sum, count, avg, max, min, first, last, cumulativesum)"));
    const int count = int(n.args.size());
    // The count is checked before the types further down, which index args directly.
    if (count < f.min_args || count > f.max_args) {
        QString wanted = f.min_args == f.max_args ? QString::number(f.min_args)
                                                  : QStringLiteral("de %1 a %2").arg(f.min_args).arg(f.max_args);
        return fail(n, QStringLiteral("la función «%1» lleva %2 argumentos, no %3").arg(n.text, wanted).arg(count));
    }
    // Groups are numbered from 1: with two groups in the scope, 1 and 2 pass, and 0 and 3 are
    // refused.
    if (n.range == ExprNode::Range::Group && (n.group < 1 || n.group > scope_.group_count()))
        return fail(n, QStringLiteral("no existe el grupo %1").arg(n.group));
    n.type = f.result;
    if (f.aggregate) {
        static std::atomic<std::uint64_t> next_serial{0};
        // Each prepared aggregate call gets a number of its own, starting at 1 and shared by no
        // other call in the process. Preparing the same expression again gives new numbers; the
        // counter is atomic so that threads do not draw the same one.
        n.serial = ++next_serial;
    }
    const QLatin1String name(f.name);
    // The type in the function table is only the default. "if" takes the type its two branches
    // share, or Any, and the functions below take the type of their first argument.
    if (name == QLatin1String("if")) {
        const ExprType a = n.args[1]->type, b = n.args[2]->type;
        n.type = a == b ? a : ExprType::Any;
    } else if (name == QLatin1String("max") || name == QLatin1String("min") || name == QLatin1String("first") ||
               name == QLatin1String("last")) {
        n.type = n.args[0]->type;
    }
    return true;
}

// Replaces a node whose parts are all literals by its value. Working upwards, 2 * 3 + x first
// turns 2 * 3 into 6 and then stops at the addition, because x is a column.
void Preparer::fold(ExprNode& n)
{
    if (n.kind == ExprNode::Kind::Literal || n.kind == ExprNode::Kind::Column)
        return;
    // An impure function may answer differently on each call, and a "for" range depends on rows,
    // which do not exist here.
    if (n.kind == ExprNode::Kind::Call && (!n.function->pure || n.range != ExprNode::Range::None))
        return;
    auto constant = [](const ExprNode& c) { return c.kind == ExprNode::Kind::Literal; };
    for (const auto& a : n.args)
        if (!constant(*a))
            return;
    for (const auto& arm : n.arms) {
        for (const auto& v : arm.values)
            if (!constant(*v))
                return;
        if (!constant(*arm.result))
            return;
    }
    if (n.otherwise && !constant(*n.otherwise))
        return;
    NoRows none;
    // The value is worked out before the children are cleared, since evaluating reads them. The
    // node is then changed in place, so the parent's pointer to it stays good.
    const Value v = n.evaluate(none, 0);
    n.kind = ExprNode::Kind::Literal;
    n.literal = v;
    n.text.clear();
    n.args.clear();
    n.arms.clear();
    n.otherwise.reset();
    n.function = nullptr;
    n.depth = 1;
}

} // namespace

// Offsets count from 0 in the code and from 1 for the reader: position 11 is shown as 12.
QString Expression::Error::text() const { return QStringLiteral("posición %1: %2").arg(position + 1).arg(message); }

// Defaulted here and not in the header, where ExprNode is only declared: destroying or moving the
// unique_ptr members needs the whole class.
Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression::Expression(const QString& text) : text_(text)
{
    ExprParser parser(text_);
    root_ = parser.parse();
    if (!root_) {
        error_.position = parser.error_position();
        error_.message = parser.error_message();
    }
}

Expression Expression::from_node(const QString& text, std::unique_ptr<ExprNode> root)
{
    // The text is kept for display and is not parsed; the tree given is the one that counts.
    Expression e;
    e.text_ = text;
    e.root_ = std::move(root);
    if (!e.root_) {
        e.error_.position = 0;
        e.error_.message = QStringLiteral("la expresión está vacía");
    }
    return e;
}

bool Expression::prepare(const ExprScope& scope)
{
    // The old result goes first, so a prepare() that fails does not leave an expression that still
    // evaluates against an earlier scope.
    prepared_.reset();
    // Returns before error_ is cleared, which keeps the parse error for the caller.
    if (!root_)
        return false;
    error_ = {};
    auto copy = root_->clone();
    Preparer preparer(scope);
    if (!preparer.run(*copy)) {
        error_ = preparer.error;
        return false;
    }
    prepared_ = std::move(copy);
    return true;
}

ExprType Expression::type() const { return prepared_ ? prepared_->type : ExprType::Any; }

bool Expression::is_constant() const { return prepared_ && prepared_->kind == ExprNode::Kind::Literal; }

Value Expression::evaluate(const ExprContext& ctx, int row) const
{
    return prepared_ ? prepared_->evaluate(ctx, row) : Value();
}

bool Expression::evaluate_true(const ExprContext& ctx, int row) const
{
    return prepared_ && prepared_->evaluate_true(ctx, row);
}

QString Expression::dump() const
{
    QString out;
    // Prints the parsed tree and not the prepared one, so 1 + 2 comes out as a sum and not as the
    // folded 3.
    if (root_)
        root_->dump(out);
    return out;
}

QStringList Expression::referenced_columns() const
{
    QStringList out;
    if (root_)
        root_->collect_columns(out);
    return out;
}

int Expression::plain_column() const
{
    return prepared_ && prepared_->kind == ExprNode::Kind::Column && !prepared_->computed ? prepared_->column : -1;
}

} // namespace rt
