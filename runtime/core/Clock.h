#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace rt {

// today() and now() of the program. Tests fix the time with set_fixed(); product code never
// reads the system clock directly.
class Clock {
public:
    static QDate today();
    static QDateTime now();
    static void set_fixed(const std::optional<QDateTime>& when);
};

} // namespace rt
