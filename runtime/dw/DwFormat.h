#pragma once

#include "core/Value.h"

#include <QString>

namespace rt {

// Display formats of the DataWindow ("#,##0.00", "dd/mm/yyyy", "@@@-@@"): used by string() in
// expressions and by whatever shows a column's value. A number format may have up to four
// sections separated by ";": positive, negative, zero and null. Amounts are rounded exactly
// (half away from zero), never through double.
class DwFormat {
public:
    // `format` empty or "[general]": the plain text of the value.
    static QString apply(const Value& v, const QString& format);
    // Plain text as the workstation shows it: dates dd/mm/yyyy, numbers as they are.
    static QString plain(const Value& v);

private:
    static QString number(const Decimal& d, const QString& section, bool sign);
    static QString date_time(const QDateTime& dt, const QString& format);
    static QString text(const QString& s, const QString& format);
};

} // namespace rt
