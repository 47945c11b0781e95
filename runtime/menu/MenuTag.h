#pragma once

#include <QString>

namespace rt {

// The keys of a menu item's Tag, joined by ";" ("Empresa=S;SMPREFIJO=Reportes").
class MenuTag {
public:
    // Whether the upper-cased tag holds the text anywhere, as the company-state walk reads
    // it: "empresa=s", "EMPRESA=S;" and "XEMPRESA=SI" all hold "EMPRESA=S".
    static bool holds(const QString& tag, const QString& upper_text);
    // The value of a "KEY=value" part, key without regard to case, value as written; empty
    // parts and blanks around a part are passed over. Null when the key is missing.
    static QString value(const QString& tag, const QString& key);
};

} // namespace rt
