/*
 * Converts by one factor for each axis and rounds to the nearest whole number, halves away from
 * zero.
 */
#include "win/Units.h"

#include <cmath>

namespace rt {

namespace {
constexpr double kPxPerUnitX = 7.0 / 32.0;
constexpr double kPxPerUnitY = 1.0 / 4.0;
int rounded(double v) { return static_cast<int>(std::lround(v)); }
} // namespace

int Units::to_px_x(int units) { return rounded(units * kPxPerUnitX); }
int Units::to_px_y(int units) { return rounded(units * kPxPerUnitY); }
// Not an exact inverse: 10 units make 2 pixels, and 2 pixels read back as 9 units.
int Units::from_px_x(int px) { return rounded(px / kPxPerUnitX); }
int Units::from_px_y(int px) { return rounded(px / kPxPerUnitY); }

QRect Units::to_px(int x, int y, int width, int height)
{
    return QRect(to_px_x(x), to_px_y(y), to_px_x(width), to_px_y(height));
}

} // namespace rt
