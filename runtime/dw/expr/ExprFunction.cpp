/*
 * Implements the functions an expression can call and the table that finds them by name. An
 * implementation receives a Call and evaluates the arguments it wants for the call's row; most
 * answer null when an argument is null or of another type. The aggregates instead evaluate their
 * argument over a range of rows and leave the result in the context under the node's serial, so
 * they rely on the rows staying unchanged while that context lives. Argument counts are not tested
 * here: the implementations index by the minimum and maximum given in their table row.
 */
#include "dw/expr/ExprFunction.h"

#include "core/Clock.h"
#include "dw/DwFormat.h"
#include "dw/expr/ExprContext.h"
#include "dw/expr/ExprNode.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace rt {

int ExprFunction::Call::count() const { return int(node.args.size()); }

// Evaluates the argument afresh at each call and does not test `i`, so a function that needs a
// value twice keeps it in a local, and one with optional arguments asks count() first.
Value ExprFunction::Call::arg(int i) const { return node.args[size_t(i)]->evaluate(ctx, row); }

namespace {

using Call = ExprFunction::Call;

// None for anything but a text, with no conversion: len() of the number 1234 is null, not 4.
std::optional<QString> string_arg(const Call& c, int i)
{
    const Value v = c.arg(i);
    if (v.type() != Value::Type::String)
        return std::nullopt;
    return v.to_string();
}

// None for anything but a number: a text of digits is not read as one here, unlike in number() and
// dec().
std::optional<std::int64_t> int_arg(const Call& c, int i)
{
    const Value v = c.arg(i);
    if (!v.is_number())
        return std::nullopt;
    return v.to_int64();
}

// Counts and positions from expressions may be anything; keep them where QString copes.
int clamp_count(std::int64_t n) { return int(std::clamp<std::int64_t>(n, -1, 1 << 30)); }

Value fn_if(const Call& c)
{
    const bool yes = c.node.args[0]->evaluate_true(c.ctx, c.row);
    // Only the chosen branch is evaluated. A condition that is null counts as not true: in the
    // table's second example row monto is null, so monto > 50 takes the second branch, 'bajo'.
    return c.arg(yes ? 1 : 2);
}

Value fn_isnull(const Call& c) { return c.arg(0).is_null(); }
Value fn_isrownew(const Call& c) { return c.ctx.is_row_new(c.row); }
Value fn_isselected(const Call& c) { return c.ctx.is_selected(c.row); }
// The row being evaluated, which inside an aggregate's argument is the row its loop has reached:
// avg(getrow() for all) over three rows is (1 + 2 + 3) / 3 = 2.
Value fn_getrow(const Call& c) { return std::int64_t(c.row); }
Value fn_currentrow(const Call& c) { return std::int64_t(c.ctx.current_row()); }
Value fn_rowcount(const Call& c) { return std::int64_t(c.ctx.row_count()); }
Value fn_page(const Call& c) { return std::int64_t(c.ctx.page(c.row)); }
Value fn_pagecount(const Call& c) { return std::int64_t(c.ctx.page_count(c.row)); }

Value fn_mod(const Call& c)
{
    const Value a = c.arg(0), b = c.arg(1);
    if (!a.is_number() || !b.is_number())
        return {};
    // One Double operand makes the whole calculation Double; otherwise it stays exact in Decimal.
    // Either way a zero divisor gives null.
    if (a.type() == Value::Type::Double || b.type() == Value::Type::Double) {
        const double y = *b.to_double();
        return y == 0 ? Value() : Value(std::fmod(*a.to_double(), y));
    }
    const Decimal x = *a.to_decimal(), y = *b.to_decimal();
    if (y.is_zero())
        return {};
    // The remainder takes the sign of the dividend, as truncating division leaves it.
    const Decimal q = (x / y).truncate(0);
    // For mod(-7, 3) the quotient -2.33... is cut to -2, and -7 - (-2 * 3) leaves -1.
    const Decimal r = x - q * y;
    // Two integers give an integer again. With a Decimal operand the result stays Decimal even
    // when it has no decimals, and so does a remainder too large for 64 bits.
    if (r.scale() == 0 && a.type() != Value::Type::Decimal && b.type() != Value::Type::Decimal)
        if (auto i = r.to_int64())
            return *i;
    return r;
}

Value fn_abs(const Call& c)
{
    const Value v = c.arg(0);
    if (!v.is_number())
        return {};
    if (v.type() == Value::Type::Double)
        return std::fabs(*v.to_double());
    if (v.type() == Value::Type::Decimal)
        return v.to_decimal()->abs();
    // What is left is an integer type. Negating the value itself, rather than returning the
    // Decimal used to read its sign, keeps that type.
    return v.to_decimal()->sign() < 0 ? -v : v;
}

// Serves both round() and truncate(): they differ only in the last step, where round() takes
// halves away from zero and truncate() cuts toward it, so -2.5 at 0 places gives -3 or -2.
template <bool Round>
Value fn_round(const Call& c)
{
    const Value v = c.arg(0);
    const auto places = int_arg(c, 1);
    if (!v.is_number() || !places)
        return {};
    // The clamp comes before the narrowing to int, so a huge count of places from an expression
    // ends at a limit instead of wrapping round.
    const int n = int(std::clamp<std::int64_t>(*places, -18, Decimal::max_scale));
    if (v.type() == Value::Type::Double) {
        const double f = std::pow(10.0, n);
        const double x = *v.to_double() * f;
        return (Round ? std::round(x) : std::trunc(x)) / f;
    }
    const Decimal d = *v.to_decimal();
    if (n >= 0)
        return Round ? d.round(n) : d.truncate(n);
    // Negative places work on tens, hundreds...
    const Decimal f = Decimal::from_scaled(1, n);
    // With n = -2 the unit is 100: 1250 / 100 = 12.5 rounds to 13, and 13 * 100 = 1300.
    const Decimal q = d / f;
    return (Round ? q.round(0) : q.truncate(0)) * f;
}

Value fn_string(const Call& c)
{
    const Value v = c.arg(0);
    // Tested before the format is looked at, so null stays null and no format can give it a text.
    // A format that is itself null, or not a text, also makes the result null.
    if (v.is_null())
        return {};
    if (c.count() == 1)
        return DwFormat::plain(v);
    const auto format = string_arg(c, 1);
    return format ? Value(DwFormat::apply(v, *format)) : Value();
}

// A number's text as number() and dec() read it: blanks around and a leading "+" allowed.
std::optional<Decimal> parse_number(const QString& text)
{
    // The trim must come first: in " +7 " the plus is at the front only once the blank before it
    // is gone.
    QString t = text.trimmed();
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    return Decimal::parse(t);
}

Value fn_number(const Call& c)
{
    const Value v = c.arg(0);
    // A number passes through with its type, so a Double stays a Double here, while dec() turns it
    // into a Decimal.
    if (v.is_number())
        return v;
    if (v.type() != Value::Type::String)
        return {};
    const auto d = parse_number(v.to_string());
    return d ? Value(*d) : Value();
}

Value fn_date(const Call& c)
{
    if (c.count() == 3) {
        const auto y = int_arg(c, 0), m = int_arg(c, 1), d = int_arg(c, 2);
        // The limits are tested on the 64-bit values, before they are narrowed to int for QDate.
        // The day is only held to 31 here; the length of the month is left to isValid(), which
        // turns date(2024, 2, 30) into null.
        if (!y || !m || !d || *y < 1 || *y > 9999 || *m < 1 || *m > 12 || *d < 1 || *d > 31)
            return {};
        const QDate date{int(*y), int(*m), int(*d)};
        return date.isValid() ? Value(date) : Value();
    }
    const Value v = c.arg(0);
    if (v.type() != Value::Type::String && v.type() != Value::Type::Date && v.type() != Value::Type::DateTime)
        return {};
    const auto d = v.to_date();
    return d ? Value(*d) : Value();
}

template <int Part>
Value fn_date_part(const Call& c)
{
    const Value v = c.arg(0);
    // A text is not read as a date here; it has to go through date() first. The test also ensures
    // that the value has a date to take in the next step.
    if (v.type() != Value::Type::Date && v.type() != Value::Type::DateTime)
        return {};
    const QDate d = *v.to_date();
    return std::int64_t(Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

Value fn_today(const Call&) { return Clock::today(); }

Value fn_left(const Call& c)
{
    const auto s = string_arg(c, 0);
    const auto n = int_arg(c, 1);
    if (!s || !n)
        return {};
    // Negative counts become 0 and give an empty text. Passed on as they are, they would make
    // QString::left() return the whole text; the same holds for right() below.
    return s->left(std::max(0, clamp_count(*n)));
}

Value fn_right(const Call& c)
{
    const auto s = string_arg(c, 0);
    const auto n = int_arg(c, 1);
    if (!s || !n)
        return {};
    return s->right(std::max(0, clamp_count(*n)));
}

Value fn_mid(const Call& c)
{
    const auto s = string_arg(c, 0);
    const auto start = int_arg(c, 1);
    if (!s || !start)
        return {};
    // Without a third argument the length is that of the whole text, which is always enough since
    // mid() stops at the end: mid('contabilidad', 9) starts at index 8 and returns 'idad'.
    int length = int(s->size());
    if (c.count() == 3) {
        const auto n = int_arg(c, 2);
        if (!n)
            return {};
        length = clamp_count(*n);
    }
    // A start outside the text gives an empty text, not null. The length has to be tested too,
    // because QString::mid() takes -1 as "all the rest".
    if (*start < 1 || *start > s->size() || length <= 0)
        return QString();
    return s->mid(qsizetype(*start - 1), length);
}

Value fn_len(const Call& c)
{
    const auto s = string_arg(c, 0);
    // Counts UTF-16 units, as QString does, so a character outside the basic plane counts as two.
    // Positions and lengths in mid(), pos() and replace() are in the same units.
    return s ? Value(std::int64_t(s->size())) : Value();
}

Value fn_trim(const Call& c)
{
    const auto s = string_arg(c, 0);
    return s ? Value(s->trimmed()) : Value();
}

Value fn_upper(const Call& c)
{
    const auto s = string_arg(c, 0);
    return s ? Value(s->toUpper()) : Value();
}

Value fn_lower(const Call& c)
{
    const auto s = string_arg(c, 0);
    return s ? Value(s->toLower()) : Value();
}

Value fn_pos(const Call& c)
{
    const auto s = string_arg(c, 0);
    const auto what = string_arg(c, 1);
    if (!s || !what)
        return {};
    std::int64_t start = 1;
    if (c.count() == 3) {
        const auto n = int_arg(c, 2);
        if (!n)
            return {};
        start = *n;
    }
    // An empty search text is answered with 0 here, since indexOf() would report it as found at
    // the start position.
    if (what->isEmpty() || start < 1 || start > s->size())
        return std::int64_t(0);
    // Positions are 1-based outside and 0-based in QString. pos('contabilidad', 'a', 6) searches
    // from index 5, finds index 10 and returns 11; a miss is -1, which becomes 0.
    return std::int64_t(s->indexOf(*what, qsizetype(start - 1)) + 1);
}

Value fn_rgb(const Call& c)
{
    const auto r = int_arg(c, 0), g = int_arg(c, 1), b = int_arg(c, 2);
    if (!r || !g || !b)
        return {};
    auto ok = [](std::int64_t x) { return x >= 0 && x <= 255; };
    // A component outside 0..255 gives -1, whereas a null one gives null above.
    if (!ok(*r) || !ok(*g) || !ok(*b))
        return std::int64_t(-1);
    // Red is the lowest byte: rgb(128, 192, 128) is 128 + 49152 + 8388608 = 8437888.
    return *r + 256 * *g + 65536 * *b;
}

std::pair<int, int> rows_of(const Call& c)
{
    // Both ends are inclusive and 1-based. Without rows the default range is 1..0, so the loops
    // over it do not run; a caller that reads an edge row has to test for that itself.
    switch (c.node.range) {
    case ExprNode::Range::Group: return c.ctx.group_range(c.node.group, c.row);
    case ExprNode::Range::Page: return c.ctx.page_range(c.row);
    default: return {1, c.ctx.row_count()};
    }
}

enum class Aggregate { Sum, Count, Max, Min, Avg };

template <Aggregate K>
Value fn_aggregate(const Call& c)
{
    const auto [first, last] = rows_of(c);
    // The rows of a group share its first row and so one entry: the first of them to ask pays for
    // the pass, the others find the result. A null result is stored as well and counts as a hit.
    if (auto hit = c.ctx.cached_aggregate(c.node.serial, first))
        return *hit;
    Value acc;
    std::int64_t count = 0;
    const ExprNode& arg = *c.node.args[0];
    for (int r = first; r <= last; ++r) {
        Value v = arg.evaluate(c.ctx, r);
        // Nulls are left out of the count as well as the sum, so an average divides by the values
        // present: 100.50, null and 25 give 125.50 / 2 = 62.75.
        if (v.is_null())
            continue;
        ++count;
        if constexpr (K == Aggregate::Sum || K == Aggregate::Avg) {
            // The first value is taken as it is, so the result starts with that value's own type,
            // and a null `acc` means that no value has been seen yet.
            acc = acc.is_null() ? v : acc + v;
        } else if constexpr (K == Aggregate::Max || K == Aggregate::Min) {
            if (acc.is_null()) {
                acc = v;
            } else {
                const auto cmp = Value::compare(v, acc);
                // When the two values cannot be compared there is no result to go by, and the
                // earlier one stays. Equal values also keep the earlier one.
                if (cmp && (K == Aggregate::Max ? *cmp > 0 : *cmp < 0))
                    acc = v;
            }
        }
    }
    Value result = acc;
    if constexpr (K == Aggregate::Count)
        result = count;
    // A sum over no values is 0, while max, min and avg stay null.
    if constexpr (K == Aggregate::Sum)
        if (result.is_null())
            result = std::int64_t(0);
    if constexpr (K == Aggregate::Avg) {
        // A Double total means that at least one value was added, so `count` cannot be 0 in this
        // division.
        if (acc.type() == Value::Type::Double)
            result = *acc.to_double() / double(count);
        else if (count > 0) {
            // As many decimals as the division needs, never fewer than the values have.
            const Decimal sum = *acc.to_decimal();
            // Normalizing drops trailing zeros, and the rescale puts back those the values had:
            // 100.50 / 1 becomes 100.5 and is returned as 100.50.
            const Decimal q = (sum / Decimal(static_cast<long long>(count))).normalized();
            result = q.scale() < sum.scale() ? q.rescaled(sum.scale()) : q;
        }
    }
    c.ctx.cache_aggregate(c.node.serial, first, result);
    return result;
}

// The item at the edge of the range, null or not.
template <bool First>
Value fn_edge(const Call& c)
{
    // Nothing is cached, because a single evaluation at the edge row is the whole cost. The range
    // test below matters for an empty range, whose edges name no row.
    const auto [first, last] = rows_of(c);
    if (first > last)
        return {};
    return c.node.args[0]->evaluate(c.ctx, First ? first : last);
}

// Whether a row's value of `n` comes from that row's items alone (no function, no computed
// field): its running sums stand while the rows before stay as they are.
bool of_the_row_alone(const ExprNode& n)
{
    // An expression such as monto * 2 qualifies. A function call does not, whatever its arguments
    // are, so the sums of cumulativesum(getrow()) live only in the context.
    switch (n.kind) {
    case ExprNode::Kind::Literal: return true;
    case ExprNode::Kind::Column: return !n.computed && n.column >= 0;
    case ExprNode::Kind::Unary:
    case ExprNode::Kind::Binary:
        return std::all_of(n.args.begin(), n.args.end(), [](const auto& a) { return a && of_the_row_alone(*a); });
    default: return false;
    }
}

// Every so many rows a running sum is kept beyond the context (ExprContext::keep_running).
constexpr int k_running_step = 256;

// Sum from the range's first row to this one. The running sums are kept per row (under the
// negated row number, which no range starts at), so a report pays one pass, not one per row;
// over a group or all the rows, every k_running_step rows also beyond the context, so the next
// one (the next paint) starts from the nearest of those rather than from the range's start.
Value fn_cumulativesum(const Call& c)
{
    const auto [first, last] = rows_of(c);
    // A row outside the range has no running sum. The test also gives the walk below a start
    // inside the range.
    if (c.row < first || c.row > last)
        return {};
    // Sums over a page range, or over an argument that looks beyond its row, stay in the context
    // alone. The flag governs both the lookup and the storing below.
    const bool kept = c.node.range != ExprNode::Range::Page && of_the_row_alone(*c.node.args[0]);
    int from = c.row;
    Value acc;
    // Walks back to the nearest row with a known sum. In a new context with a sum kept at 512, row
    // 600 walks from 600 to 512 and then adds only rows 513 to 600. The walk ends at `first`, so a
    // group starting at row 300 never picks up the sum kept at 256, which belongs to an earlier
    // group.
    while (from >= first) {
        if (auto hit = c.ctx.cached_aggregate(c.node.serial, -from)) {
            acc = *hit;
            break;
        }
        if (kept && from % k_running_step == 0)
            if (auto hit = c.ctx.kept_running(c.node.serial, from)) {
                acc = *hit;
                break;
            }
        --from;
    }
    // No known sum was found: `from` is now first - 1, and the loop below starts at the range's
    // first row with 0.
    if (from < first)
        acc = std::int64_t(0);
    for (int r = from + 1; r <= c.row; ++r) {
        const Value v = c.node.args[0]->evaluate(c.ctx, r);
        if (!v.is_null() && v.is_number())
            acc = acc + v;
        // Stored for rows that add nothing too, so the next row finds its predecessor at once.
        // With 100.50, null and 25 the entries are 100.50, 100.50 and 125.50.
        c.ctx.cache_aggregate(c.node.serial, -r, acc);
        if (kept && r % k_running_step == 0)
            c.ctx.keep_running(c.node.serial, r, acc);
    }
    return acc;
}

Value fn_now(const Call&) { return Clock::now().time(); }

std::optional<QDate> date_arg(const Call& c, int i)
{
    const Value v = c.arg(i);
    // Accepts only a date or a datetime, so relativedate() and daysafter() need a text to be
    // converted with date() first.
    if (v.type() != Value::Type::Date && v.type() != Value::Type::DateTime)
        return std::nullopt;
    return v.to_date();
}

Value fn_relativedate(const Call& c)
{
    const auto d = date_arg(c, 0);
    const auto n = int_arg(c, 1);
    // The offset limit is about 9993 years either way, enough to cross the whole range of years 1
    // to 9999, which the result is then held to.
    if (!d || !n || *n < -3650000 || *n > 3650000)
        return {};
    const QDate r = d->addDays(*n);
    return r.isValid() && r.year() >= 1 && r.year() <= 9999 ? Value(r) : Value();
}

Value fn_daysafter(const Call& c)
{
    const auto a = date_arg(c, 0), b = date_arg(c, 1);
    if (!a || !b)
        return {};
    // Signed, from the first date to the second: 2024-01-31 to 2024-02-29 is 29, and the reverse
    // is -29. The time in a datetime plays no part.
    return std::int64_t(a->daysTo(*b));
}

// A number from a number or from its text; null when the text is not one.
std::optional<Decimal> decimal_of(const Value& v)
{
    // A Double goes through from_double(), which may have no result; the other number types
    // convert directly.
    if (v.is_number())
        return v.type() == Value::Type::Double ? Decimal::from_double(*v.to_double()) : *v.to_decimal();
    if (v.type() != Value::Type::String)
        return std::nullopt;
    return parse_number(v.to_string());
}

Value fn_dec(const Call& c)
{
    const auto d = decimal_of(c.arg(0));
    return d ? Value(*d) : Value();
}

// Whole part, toward zero.
Value fn_integer(const Call& c)
{
    const auto d = decimal_of(c.arg(0));
    if (!d)
        return {};
    // A whole part that does not fit 64 bits gives null, whereas ceiling() falls back to a
    // Decimal.
    const auto i = d->truncate(0).to_int64();
    return i ? Value(*i) : Value();
}

Value fn_ceiling(const Call& c)
{
    const Value v = c.arg(0);
    if (!v.is_number())
        return {};
    if (v.type() == Value::Type::Double)
        return std::ceil(*v.to_double());
    const Decimal d = *v.to_decimal();
    const Decimal t = d.truncate(0);
    // Truncation goes toward zero, which is already the ceiling for negatives: -2.5 gives -2. Only
    // a positive fraction lies above its truncation and needs the extra 1, so 2.1 gives 3.
    const Decimal up = d > t ? t + Decimal(1) : t;
    if (const auto i = up.to_int64())
        return *i;
    return up;
}

Value fn_fill(const Call& c)
{
    const auto s = string_arg(c, 0);
    const auto n = int_arg(c, 1);
    if (!s || !n)
        return {};
    // A line of a report, not a memory hog: an absurd length from an expression is capped.
    const int length = std::clamp(clamp_count(*n), 0, 1 << 16);
    // The empty text has to be caught here: appending it would never lengthen `out`, and the loop
    // below would not end.
    if (s->isEmpty() || length == 0)
        return QString();
    QString out;
    out.reserve(length);
    while (out.size() < length)
        out += *s;
    // The last repetition may overshoot: '-*' for length 5 grows to six characters and is cut to
    // '-*-*-'.
    out.truncate(length);
    return out;
}

// replace(text, start, count, with): `count` characters from `start` (1-based) give way to
// `with`; a start past the end appends.
Value fn_replace(const Call& c)
{
    const auto s = string_arg(c, 0);
    const auto start = int_arg(c, 1);
    const auto n = int_arg(c, 2);
    const auto with = string_arg(c, 3);
    if (!s || !start || !n || !with || *start < 1 || *n < 0)
        return {};
    // Both values are cut to what the text holds. For replace('caja', 9, 0, 's') the index 8
    // becomes 4, the end of the text, with nothing left to remove, so the result is 'cajas'.
    const qsizetype at = std::min<qsizetype>(qsizetype(clamp_count(*start - 1)), s->size());
    const qsizetype count = std::min<qsizetype>(qsizetype(clamp_count(*n)), s->size() - at);
    QString out = *s;
    return out.replace(at, count, *with);
}

// True when the pattern (a regular expression) is found anywhere in the text; null for a
// pattern that is not one.
Value fn_match(const Call& c)
{
    const auto s = string_arg(c, 0);
    const auto pattern = string_arg(c, 1);
    if (!s || !pattern)
        return {};
    // The pattern is compiled at each call, for each row, and matches with regard to case as no
    // option is set.
    const QRegularExpression re(*pattern);
    if (!re.isValid())
        return {};
    return re.match(*s).hasMatch();
}

Value fn_describe(const Call& c)
{
    const auto request = string_arg(c, 0);
    if (!request)
        return {};
    // A computed field may describe an evaluate of itself; stop such a loop early.
    thread_local int depth = 0;
    // The outermost call sees 0, so nine nested calls go through and the tenth answers "!", the
    // same text the context gives where there is nothing to describe. The count is per thread.
    if (depth > 8)
        return QStringLiteral("!");
    ++depth;
    const QString answer = c.ctx.describe(*request);
    --depth;
    return answer;
}

constexpr ExprType S = ExprType::String, N = ExprType::Number, B = ExprType::Boolean, D = ExprType::Date,
                   T = ExprType::Time, A = ExprType::Any;

// The "pure" flag is false for functions that read the context or the clock and for the
// aggregates; a new function must follow this, since its result then depends on more than its
// arguments. The counts must cover what the implementation indexes: fn_if reads three arguments
// without a test. An example holds an expression, its expected text and the row it is evaluated
// at, the first when none is given. Names must be unique regardless of case, as find() stops at
// the first match.
std::vector<ExprFunction> make_table()
{
    // name, min, max, result, pure, aggregate, implementation, examples
    return {
        {"if", 3, 3, A, true, false, fn_if,
         {{"if(monto > 50, 'alto', 'bajo')", "alto"},
          {"if(monto > 50, 'alto', 'bajo')", "bajo", 3},
          {"if(monto > 50, 'alto', 'bajo')", "bajo", 2}}},
        {"isnull", 1, 1, B, true, false, fn_isnull, {{"isnull(monto)", "false"}, {"isnull(monto)", "true", 2}}},
        {"isrownew", 0, 0, B, false, false, fn_isrownew, {{"isrownew()", "false"}, {"isrownew()", "true", 3}}},
        {"isselected", 0, 0, B, false, false, fn_isselected, {{"isselected()", "false"}, {"isselected()", "true", 3}}},
        {"getrow", 0, 0, N, false, false, fn_getrow, {{"getrow()", "2", 2}, {"mod(getrow(), 2) = 0", "true", 2}}},
        {"currentrow", 0, 0, N, false, false, fn_currentrow, {{"currentrow()", "2"}, {"getrow() = currentrow()", "true", 2}}},
        {"rowcount", 0, 0, N, false, false, fn_rowcount, {{"rowcount()", "3"}, {"getrow() <> rowcount()", "false", 3}}},
        {"page", 0, 0, N, false, false, fn_page, {{"page()", "1"}}},
        {"pagecount", 0, 0, N, false, false, fn_pagecount, {{"pagecount()", "1"}}},
        {"mod", 2, 2, N, true, false, fn_mod,
         {{"mod(7, 3)", "1"}, {"mod(-7, 3)", "-1"}, {"mod(7.5, 2)", "1.5"}, {"mod(7, 0)", "null"}}},
        {"abs", 1, 1, N, true, false, fn_abs, {{"abs(-12.50)", "12.50"}, {"abs(3)", "3"}}},
        {"round", 2, 2, N, true, false, fn_round<true>,
         {{"round(2.345, 2)", "2.35"}, {"round(-2.5, 0)", "-3"}, {"round(monto, 0)", "101"}, {"round(1250, -2)", "1300"}}},
        {"truncate", 2, 2, N, true, false, fn_round<false>, {{"truncate(2.349, 2)", "2.34"}, {"truncate(-2.5, 0)", "-2"}}},
        {"string", 1, 2, S, true, false, fn_string,
         {{"string(monto)", "100.50"},
          {"string(1234.5, '#,##0.00')", "1,234.50"},
          {"string(-1234.5, '#,##0.00;(#,##0.00)')", "(1,234.50)"},
          {"string(fecha)", "31/01/2024"},
          {"string(fecha, 'dd/mm/yyyy')", "29/02/2024", 2},
          {"string(fecha, 'mmmm yyyy')", "enero 2024"},
          {"string(monto)", "null", 2}}},
        {"number", 1, 1, N, true, false, fn_number,
         {{"number('12.50') + 1", "13.50"}, {"number(' 7 ')", "7"}, {"number('abc')", "null"}}},
        {"date", 1, 3, D, true, false, fn_date,
         {{"date('2024-02-29')", "2024-02-29"},
          {"date('31/01/2024')", "2024-01-31"},
          {"date(2024, 2, 30)", "null"},
          {"date(2024, 12, 31)", "2024-12-31"}}},
        {"year", 1, 1, N, true, false, fn_date_part<0>, {{"year(fecha)", "2024"}, {"year(fecha)", "null", 3}}},
        {"month", 1, 1, N, true, false, fn_date_part<1>, {{"month(fecha)", "2", 2}}},
        {"day", 1, 1, N, true, false, fn_date_part<2>, {{"day(fecha)", "29", 2}}},
        {"today", 0, 0, D, false, false, fn_today, {{"today()", "2024-03-15"}}},
        {"left", 2, 2, S, true, false, fn_left, {{"left(cuenta, 2)", "11"}, {"left('caja', 9)", "caja"}}},
        {"right", 2, 2, S, true, false, fn_right, {{"right(cuenta, 2)", "01"}}},
        {"mid", 2, 3, S, true, false, fn_mid,
         {{"mid('contabilidad', 4, 3)", "tab"}, {"mid('contabilidad', 9)", "idad"}, {"mid('caja', 9)", ""}}},
        {"len", 1, 1, N, true, false, fn_len, {{"len(cuenta)", "4"}, {"len('')", "0"}}},
        {"trim", 1, 1, S, true, false, fn_trim, {{"trim('  caja  ')", "caja"}, {"trim('  ') = ''", "true"}}},
        {"upper", 1, 1, S, true, false, fn_upper, {{"upper('año')", "AÑO"}}},
        {"lower", 1, 1, S, true, false, fn_lower, {{"lower('IVA')", "iva"}}},
        {"pos", 2, 3, N, true, false, fn_pos,
         {{"pos('contabilidad', 'a')", "5"}, {"pos('contabilidad', 'a', 6)", "11"}, {"pos('caja', 'x')", "0"}}},
        {"rgb", 3, 3, N, true, false, fn_rgb, {{"rgb(128, 192, 128)", "8437888"}, {"rgb(255, 0, 0)", "255"}}},
        {"sum", 1, 1, N, false, true, fn_aggregate<Aggregate::Sum>,
         {{"sum(monto for all)", "125.50"},
          {"sum(monto for group 1)", "100.50", 2},
          {"sum(monto for group 1)", "25", 3},
          {"sum(monto)", "125.50"}}},
        {"count", 1, 1, N, false, true, fn_aggregate<Aggregate::Count>,
         {{"count(monto for all)", "2"}, {"count(cuenta for all)", "3"}, {"count(cuenta for group 1)", "2"}}},
        {"max", 1, 1, A, false, true, fn_aggregate<Aggregate::Max>,
         {{"max(fecha for all)", "2024-02-29"}, {"max(monto)", "100.50"}, {"max(cuenta for group 1)", "2101", 3}}},
        {"min", 1, 1, A, false, true, fn_aggregate<Aggregate::Min>,
         {{"min(cuenta for all)", "1101"}, {"min(monto for group 1)", "100.50"}}},
        {"avg", 1, 1, N, false, true, fn_aggregate<Aggregate::Avg>,
         {{"avg(monto for all)", "62.75"}, {"avg(monto for group 1)", "100.50"}, {"avg(monto for group 1)", "25", 3},
          {"avg(getrow() for all)", "2"}}},
        {"first", 1, 1, A, false, true, fn_edge<true>,
         {{"first(cuenta for all)", "1101", 3}, {"first(cuenta for group 1)", "2101", 3}, {"first(fecha for group 1)", "2024-01-31", 2}}},
        {"last", 1, 1, A, false, true, fn_edge<false>,
         {{"last(cuenta for all)", "2101"}, {"last(monto for group 1)", "null"}, {"last(fecha for all)", "null"}}},
        {"cumulativesum", 1, 1, N, false, true, fn_cumulativesum,
         {{"cumulativesum(monto for all)", "100.50"},
          {"cumulativesum(monto for all)", "100.50", 2},
          {"cumulativesum(monto for all)", "125.50", 3},
          {"cumulativesum(monto for group 1)", "25", 3},
          {"cumulativesum(getrow())", "6", 3}}},
        {"now", 0, 0, T, false, false, fn_now, {{"now()", "10:30:00"}}},
        {"relativedate", 2, 2, D, true, false, fn_relativedate,
         {{"relativedate(fecha, 1)", "2024-02-01"}, {"relativedate(fecha, -29)", "2024-01-31", 2},
          {"relativedate(fecha, 1)", "null", 3}}},
        {"daysafter", 2, 2, N, true, false, fn_daysafter,
         {{"daysafter(fecha, date('2024-02-29'))", "29"}, {"daysafter(date('2024-03-01'), fecha)", "-1", 2},
          {"daysafter(fecha, today())", "null", 3}}},
        {"dec", 1, 1, N, true, false, fn_dec,
         {{"dec('12.345')", "12.345"}, {"dec(' -7.50 ')", "-7.50"}, {"dec('12,5')", "null"}, {"dec(monto) * 2", "201.00"}}},
        {"integer", 1, 1, N, true, false, fn_integer,
         {{"integer('42')", "42"}, {"integer(monto)", "100"}, {"integer(-7.9)", "-7"}, {"integer('x')", "null"}}},
        {"ceiling", 1, 1, N, true, false, fn_ceiling,
         {{"ceiling(2.1)", "3"}, {"ceiling(-2.5)", "-2"}, {"ceiling(4)", "4"}, {"ceiling(monto)", "101"}}},
        {"fill", 2, 2, S, true, false, fn_fill,
         {{"fill('-*', 5)", "-*-*-"}, {"fill('0', 3) + cuenta", "0001101"}, {"fill('', 4)", ""}, {"fill('x', -1)", ""}}},
        {"replace", 4, 4, S, true, false, fn_replace,
         {{"replace('contabilidad', 1, 5, 'X')", "Xbilidad"},
          {"replace(cuenta, 3, 2, '99')", "1199"},
          {"replace('caja', 9, 0, 's')", "cajas"},
          {"replace('caja', 0, 1, 's')", "null"}}},
        {"match", 2, 2, B, true, false, fn_match,
         {{"match(cuenta, '^11')", "true"},
          {"match(cuenta, '^11')", "false", 3},
          {"match('A-12', '[0-9]+$')", "true"},
          {"match('caja', '(')", "null"}}},
        {"describe", 1, 1, S, false, false, fn_describe,
         {{"describe('datawindow.column.count')", "4"}, {"describe('nada.x')", "!"}}},
    };
}

} // namespace

// Built at the first call, which the language makes safe between threads, and unchanged
// afterwards, so pointers returned by find() stay valid until static objects are destroyed at
// exit.
const std::vector<ExprFunction>& ExprFunction::all()
{
    static const std::vector<ExprFunction> table = make_table();
    return table;
}

// A linear search that ignores case; null when no function has the name, which the caller must
// test.
const ExprFunction* ExprFunction::find(QStringView name)
{
    for (const ExprFunction& f : all())
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace rt
