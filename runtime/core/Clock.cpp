/*
 * Answers the current date and time, both taken from the fixed value for as long as one is set.
 */
#include "core/Clock.h"

namespace rt {

namespace {
std::optional<QDateTime>& fixed()
{
    static std::optional<QDateTime> value;
    return value;
}
} // namespace

QDate Clock::today() { return now().date(); }

QDateTime Clock::now() { return fixed() ? *fixed() : QDateTime::currentDateTime(); }

void Clock::set_fixed(const std::optional<QDateTime>& when) { fixed() = when; }

} // namespace rt
