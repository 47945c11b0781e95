#pragma once

#include "core/Decimal.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace rt {

// A number as it is typed in Guatemala: "." before the decimals, "," between the thousands in
// groups of three ("1,234,567.89"), a sign in front if any; spaces around it do not count.
// A comma anywhere else ("12,34", "1,2345", "1.234,56") makes the text read two ways, and
// it is refused rather than guessed.
class TypedNumber {
public:
    enum class Fault { None, NotANumber, Grouping };
    struct Reading {
        std::optional<Decimal> value;
        Fault fault = Fault::None;
    };

    static Reading read(QStringView text);
    // Why text with this fault is refused, as the end of a sentence; empty when it is no
    // number at all, which says enough by itself.
    static QString why(Fault fault);
};

} // namespace rt
