/*
 * Does decimal arithmetic on a 128-bit integer coefficient and a scale. Addition and comparison
 * first bring both operands to the larger scale; multiplication and division work on unsigned
 * magnitudes and put the sign back at the end. Coefficients stay below 10^38, which leaves room in
 * 128 bits to double a remainder when rounding. An operation that would pass that limit answers
 * invalid(), whose coefficient is 0, and the operators hand that state on.
 */
#include "core/Decimal.h"

#include <cmath>
#include <cstdio>

namespace rt {

namespace {

using U128 = unsigned __int128;
using I128 = __int128;

// Holds for n up to 38; 10^39 no longer fits in 128 bits.
constexpr U128 pow10u(int n)
{
    U128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

constexpr U128 kLimit = pow10u(Decimal::max_digits); // coefficients stay below 10^38

// Negates in unsigned arithmetic, because negating the most negative signed value would overflow.
U128 magnitude(I128 v) { return v < 0 ? U128(0) - U128(v) : U128(v); }

bool fits(U128 m) { return m < kLimit; }

// a * 10^n, or false when the result leaves the 38 digits.
bool scale_up(I128 a, int n, I128& out)
{
    U128 m = magnitude(a);
    for (int i = 0; i < n; ++i) {
        // Tested before multiplying, so m can never pass 10^38 - 1. As `a` is a copy, `out` may be
        // the caller's same variable, as in to_scaled().
        if (m > (kLimit - 1) / 10)
            return false;
        m *= 10;
    }
    out = a < 0 ? -I128(m) : I128(m);
    return true;
}

// Drops `n` decimal digits from a, rounding half away from zero or truncating.
I128 drop_digits(I128 a, int n, bool round_half_up)
{
    if (n <= 0)
        return a;
    U128 m = magnitude(a);
    // A coefficient has at most 38 digits, so nothing is left, and even rounding gives 0.
    if (n > Decimal::max_digits)
        return 0;
    const U128 p = pow10u(n);
    U128 q = m / p;
    const U128 r = m % p;
    // Dropping one digit of -12345 gives q = 1234 and r = 5; rounding makes it -1235, truncating
    // leaves -1234. Working on the magnitude is what makes halves go away from zero.
    if (round_half_up && r * 2 >= p)
        ++q;
    return a < 0 ? -I128(q) : I128(q);
}

} // namespace

Decimal::Decimal(long long units) : coef_(units), scale_(0), valid_(true) {}

Decimal Decimal::from_scaled(std::int64_t units, int scale)
{
    // A negative scale means trailing zeros: 5 units at scale -2 become 500 at scale 0.
    if (scale < 0) {
        I128 c;
        if (!scale_up(units, -scale, c))
            return invalid();
        return Decimal(c, 0, true);
    }
    if (scale > max_scale)
        return Decimal(drop_digits(units, scale - max_scale, true), max_scale, true);
    return Decimal(units, scale, true);
}

Decimal Decimal::invalid() { return Decimal(0, 0, false); }

std::optional<Decimal> Decimal::parse(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    U128 m = 0;
    int digits = 0; // significant digits kept in m
    int scale = 0;
    bool seen_digit = false;
    bool seen_point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seen_point)
                return std::nullopt;
            seen_point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        seen_digit = true;
        if (seen_point) {
            if (++scale > max_scale)
                return std::nullopt;
        }
        // Leading zeros do not count towards the 38 digits: "0.05" has one significant digit,
        // coefficient 5 and scale 2. The cap also keeps m from overflowing.
        if (m != 0 || c != u'0') {
            if (++digits > max_digits)
                return std::nullopt;
        }
        m = m * 10 + U128(c.unicode() - u'0');
    }
    // ".5" and "5." are accepted; a lone sign or point has no digit and is refused.
    if (!seen_digit || !fits(m))
        return std::nullopt;
    const I128 c = negative ? -I128(m) : I128(m);
    return Decimal(c, scale, true);
}

Decimal Decimal::from_double(double value, int digits)
{
    if (!std::isfinite(value))
        return invalid();
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    auto d = parse(QString::fromLatin1(buf));
    // Normalizing removes the padding of the fixed format, so 0.1 printed with 15 decimals comes
    // back at scale 1.
    return d ? d->normalized() : invalid();
}

QString Decimal::to_string() const
{
    if (!valid_)
        return QStringLiteral("NaN");
    U128 m = magnitude(coef_);
    char buf[64];
    int len = 0;
    do {
        buf[len++] = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0);
    // The digits are in reverse order; zeros are added until one stands left of the point.
    // Coefficient 5 at scale 2 becomes 5, 0, 0 and prints as 0.05.
    while (len <= scale_)
        buf[len++] = '0';
    QString out;
    out.reserve(len + 2);
    if (coef_ < 0)
        out += u'-';
    for (int i = len - 1; i >= 0; --i) {
        out += QLatin1Char(buf[i]);
        if (i == scale_ && scale_ > 0)
            out += u'.';
    }
    return out;
}

double Decimal::to_double() const
{
    if (!valid_)
        return std::nan("");
    return to_string().toDouble();
}

std::optional<std::int64_t> Decimal::to_scaled(int scale) const
{
    if (!valid_)
        return std::nullopt;
    I128 c = coef_;
    if (scale >= scale_) {
        if (!scale_up(c, scale - scale_, c))
            return std::nullopt;
    } else {
        // Fewer decimals are accepted only when the dropped digits are zeros. To scale 1, 1.50
        // gives 15, but 1.55 comes back as 150 instead of 155 and gives nothing.
        const I128 dropped = drop_digits(c, scale_ - scale, false);
        I128 back;
        if (!scale_up(dropped, scale_ - scale, back) || back != c)
            return std::nullopt;
        c = dropped;
    }
    if (c > INT64_MAX || c < INT64_MIN)
        return std::nullopt;
    return static_cast<std::int64_t>(c);
}

std::optional<std::int64_t> Decimal::to_int64() const { return to_scaled(0); }

Decimal Decimal::round(int places) const
{
    // Asking for as many decimals as there are, or more, returns the value unpadded; rescaled() is
    // the one that adds zeros.
    if (!valid_ || places < 0 || places >= scale_)
        return *this;
    return Decimal(drop_digits(coef_, scale_ - places, true), places, true);
}

Decimal Decimal::truncate(int places) const
{
    if (!valid_ || places < 0 || places >= scale_)
        return *this;
    return Decimal(drop_digits(coef_, scale_ - places, false), places, true);
}

Decimal Decimal::rescaled(int places) const
{
    // A number of places outside 0 to max_scale leaves a valid value as it is.
    if (!valid_ || places < 0 || places > max_scale)
        return valid_ ? *this : invalid();
    if (places <= scale_)
        return round(places);
    I128 c;
    if (!scale_up(coef_, places - scale_, c))
        return invalid();
    return Decimal(c, places, true);
}

Decimal Decimal::normalized() const
{
    if (!valid_)
        return *this;
    I128 c = coef_;
    int s = scale_;
    // Only zeros of the fraction go: 1.50 becomes 15 at scale 1, while 100 at scale 0 stays 100.
    while (s > 0 && c % 10 == 0) {
        c /= 10;
        --s;
    }
    return Decimal(c, s, true);
}

Decimal Decimal::abs() const { return coef_ < 0 ? -*this : *this; }

Decimal Decimal::operator-() const
{
    if (!valid_)
        return *this;
    return Decimal(-coef_, scale_, true);
}

namespace {

// Brings both coefficients to the larger scale: 1.5 and 0.25 become 150 and 25 at scale 2. False
// when widening leaves the 38 digits.
bool align(const Decimal& a, const Decimal& b, I128& ca, I128& cb, int& scale)
{
    scale = std::max(a.scale(), b.scale());
    return scale_up(a.coefficient(), scale - a.scale(), ca) && scale_up(b.coefficient(), scale - b.scale(), cb);
}

} // namespace

Decimal operator+(const Decimal& a, const Decimal& b)
{
    if (!a.valid_ || !b.valid_)
        return Decimal::invalid();
    if (a.scale_ == b.scale_) { // the usual case: amounts of one column
        I128 r;
        if (__builtin_add_overflow(a.coef_, b.coef_, &r) || r >= I128(kLimit) || r <= -I128(kLimit))
            return Decimal::invalid();
        return Decimal(r, a.scale_, true);
    }
    I128 ca, cb;
    int s;
    if (!align(a, b, ca, cb, s))
        return Decimal::invalid();
    I128 r;
    if (__builtin_add_overflow(ca, cb, &r) || !fits(magnitude(r)))
        return Decimal::invalid();
    return Decimal(r, s, true);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (!a.valid_ || !b.valid_)
        return Decimal::invalid();
    // Trailing zeros carry no information; dropping them first lets more products fit.
    const Decimal x = a.normalized();
    const Decimal y = b.normalized();
    U128 m;
    if (__builtin_mul_overflow(magnitude(x.coef_), magnitude(y.coef_), &m) || !fits(m))
        return Decimal::invalid();
    const bool negative = (x.coef_ < 0) != (y.coef_ < 0);
    I128 c = negative ? -I128(m) : I128(m);
    int s = x.scale_ + y.scale_;
    // A product with more than 30 decimals is rounded to 30.
    if (s > Decimal::max_scale) {
        c = drop_digits(c, s - Decimal::max_scale, true);
        s = Decimal::max_scale;
    }
    // Keep the scale callers expect from exact money arithmetic (2 * 1.50 = 3.00).
    const int wanted = std::min(Decimal::max_scale, std::max(a.scale_, b.scale_));
    Decimal r(c, s, true);
    // For 2 * 1.50 the normalized product is 30 at scale 1, and the wanted scale 2 makes it 300,
    // or 3.00. If the wider form does not fit, the narrower one is kept, since the value is the
    // same.
    if (s < wanted) {
        const Decimal widened = r.rescaled(wanted);
        if (widened.is_valid())
            return widened;
    }
    return r;
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (!a.valid_ || !b.valid_ || b.coef_ == 0)
        return Decimal::invalid();
    U128 num = magnitude(a.coef_);
    U128 den = magnitude(b.coef_);
    // value = (num / den) * 10^e
    int e = b.scale_ - a.scale_;
    // Keep den small enough that remainder * 10 never leaves 128 bits.
    while (den > pow10u(37)) {
        // Dividing den by ten makes the quotient ten times larger, so e drops by one to
        // compensate.
        den = (den + 5) / 10;
        --e;
    }
    const bool negative = (a.coef_ < 0) != (b.coef_ < 0);
    U128 c = num / den;
    U128 r = num % den;
    if (!fits(c))
        return Decimal::invalid();
    int frac = 0; // fraction digits of num/den taken into c
    // result scale k = frac - e must end in [0, max_scale]
    while (frac - e < Decimal::max_scale) {
        const U128 d = (r * 10) / den;
        if (c > (kLimit - 1 - d) / 10) {
            // With the scale at 0 or above, the whole part is complete and only precision is lost.
            // Below 0, whole digits are still missing, so the quotient is too large.
            if (frac - e >= 0)
                break;
            return Decimal::invalid();
        }
        c = c * 10 + d;
        r = (r * 10) % den;
        ++frac;
    }
    const int k = frac - e;
    // The remainder decides the last digit: in 2 / 3 it is 2, and 4 >= 3 turns the final 6 into 7.
    if (r * 2 >= den) {
        ++c;
        if (!fits(c))
            return Decimal::invalid();
    }
    I128 signed_c = negative ? -I128(c) : I128(c);
    // Reached when a has scale 30, b has scale 0 and den was shortened once: e is -31, the loop
    // takes no digit and k is 31.
    if (k > Decimal::max_scale)
        return Decimal(drop_digits(signed_c, k - Decimal::max_scale, true), Decimal::max_scale, true).normalized();
    return Decimal(signed_c, k, true).normalized();
}

bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    if (!a.valid_ || !b.valid_) {
        if (a.valid_ == b.valid_)
            return std::strong_ordering::equal;
        return a.valid_ ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    I128 ca, cb;
    int s;
    if (align(a, b, ca, cb, s))
        return ca <=> cb;
    // Aligning overflowed: one side is far larger; compare by sign, then via subtraction of
    // normalized forms is not possible, so fall back to comparing integer parts.
    if (a.sign() != b.sign())
        return a.sign() <=> b.sign();
    // The whole parts are sure to differ here. At scale s, the side that overflowed is at least
    // 10^38 and the other is below it; as s is at most 30, the boundary 10^(38 - s) is itself a
    // whole number.
    const I128 ia = drop_digits(a.coef_, a.scale_, false);
    const I128 ib = drop_digits(b.coef_, b.scale_, false);
    return ia <=> ib;
}

} // namespace rt
