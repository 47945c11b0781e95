/*
 * Splits a column's code table once into pairs of shown text and stored data, then answers lookups
 * in either direction by a scan in which the first matching entry wins.
 */
#include "dw/view/DwCodeTable.h"

namespace rt {

DwCodeTable::DwCodeTable(const QString& values)
{
    if (values.isEmpty())
        return;
    for (const QString& pair : values.split(u'/')) {
        const int tab = int(pair.indexOf(u'\t'));
        // A part without a tab stands for itself: "A" is both shown and stored as "A".
        if (tab < 0)
            entries_.append({pair, pair});
        else
            entries_.append({pair.left(tab), pair.mid(tab + 1)});
    }
}

std::optional<QString> DwCodeTable::display_of(const Value& data) const
{
    if (data.is_null())
        return std::nullopt;
    const QString text = data.to_string();
    for (const Entry& e : entries_)
        if (e.data == text)
            return e.shown;
    return std::nullopt;
}

std::optional<QString> DwCodeTable::data_of(const QString& shown) const
{
    for (const Entry& e : entries_)
        if (e.shown == shown)
            return e.data;
    return std::nullopt;
}

} // namespace rt
