#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace rt {

// Exact decimal number for money and rates.
//
// Representation: a signed 128-bit coefficient and a decimal scale (digits after the point),
// so a value is coefficient / 10^scale. 128 bits hold 38 significant digits, well over the 28
// we promise, and Firebird's NUMERIC(18,s) (a scaled 64-bit integer) maps onto it without loss.
// We chose a scaled integer over a general decimal library because every amount the program
// stores is a fixed-scale NUMERIC: addition and comparison stay integer operations and no
// allocation happens on the road of an amount.
//
// Rules:
// - Addition, subtraction and multiplication are exact; they never round.
// - Division keeps as many digits as fit (up to max_scale decimals, at least 28 significant
//   digits) and rounds the last kept digit half away from zero; round() and truncate() are the
//   only other places that drop digits.
// - A result that does not fit (more than 38 digits, or a division by zero) does not wrap: it
//   becomes an invalid value that stays invalid through further arithmetic. Check is_valid()
//   once at the end of a computation.
class Decimal {
public:
    using Coefficient = __int128;
    static constexpr int max_scale = 30;
    static constexpr int max_digits = 38;

    constexpr Decimal() = default;
    Decimal(long long units); // NOLINT: integers convert implicitly, as in the 4GL
    Decimal(int units) : Decimal(static_cast<long long>(units)) {}

    static Decimal from_scaled(std::int64_t units, int scale);
    static Decimal invalid();
    // Strict: optional sign, digits, optional point and digits. No exponent, no spaces,
    // no thousands separators. Empty text is not a number.
    static std::optional<Decimal> parse(QStringView text);
    // The nearest decimal with at most `digits` decimals, for values that arrive as double
    // from outside (never used on the road of an amount).
    static Decimal from_double(double value, int digits = 15);

    bool is_valid() const { return valid_; }
    int scale() const { return scale_; }
    Coefficient coefficient() const { return coef_; }
    bool is_zero() const { return valid_ && coef_ == 0; }
    int sign() const { return coef_ > 0 ? 1 : (coef_ < 0 ? -1 : 0); }

    // Plain text with exactly scale() decimals and "." as the point: "-12.50".
    QString to_string() const;
    double to_double() const;
    // The value scaled to `scale` decimals as a 64-bit integer; empty when it does not fit
    // or would need rounding.
    std::optional<std::int64_t> to_scaled(int scale) const;
    std::optional<std::int64_t> to_int64() const; // only when the value is whole

    Decimal round(int places) const;    // half away from zero
    Decimal truncate(int places) const; // toward zero
    Decimal rescaled(int places) const; // more decimals: exact; fewer: rounds half away from zero
    Decimal normalized() const;         // trailing zeros of the fraction removed
    Decimal abs() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }

    // Value comparison: 1.50 == 1.5. Invalid values compare equal to each other and below
    // every valid value, so sorting never crashes on them.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    Decimal(Coefficient c, int scale, bool valid) : coef_(c), scale_(scale), valid_(valid) {}

    Coefficient coef_ = 0;
    int scale_ = 0;
    bool valid_ = true;
};

} // namespace rt
