/*
 * Answers what expressions ask about a list of rows: the group a row lies in, the form an item is
 * held in and the described properties. Rows count from 1 and reach the buffer through ids_[row -
 * 1]. group_range() compares neighbouring rows with same_group() and keeps each range in groups_;
 * nothing here empties that, so the ranges hold only while the rows and their break items stay as
 * they were.
 */
#include "dw/DwRowsContext.h"

#include "dw/DwDefinition.h"
#include "dw/DwProperties.h"

namespace rt {

bool DwRowsContext::same_group(const QList<int>& breaks, int a, int b) const
{
    for (int c : breaks) {
        if (const std::optional<bool> same = same_held(c, a, b)) { // most rows need no values
            if (!*same)
                return false;
            continue;
        }
        const Value u = item(a, c);
        const Value v = item(b, c);
        // Two nulls are the same group, a null and a value are not, and values that cannot be
        // compared count as different.
        if (u.is_null() != v.is_null() || (!u.is_null() && Value::compare(u, v).value_or(1) != 0))
            return false;
    }
    return true;
}

std::pair<int, int> DwRowsContext::group_range(int level, int row) const
{
    const DwDefinition& def = data_.definition();
    // Outside the levels or rows the range is the whole list, {1, 0} when it is empty.
    if (!valid(row) || level < 1 || level > def.group_count())
        return {1, row_count()};
    if (groups_.size() < size_t(level))
        groups_.resize(size_t(def.group_count()));
    // Only the group asked for is walked: a page shown while a million rows load asks of a few.
    std::map<int, int>& known = groups_[size_t(level - 1)];
    // Only the last range starting at or before `row` can hold it. With 1-4 and 9-12 known, row 6
    // finds 1-4, which ends too soon, and is walked.
    auto it = known.upper_bound(row);
    if (it != known.begin() && std::prev(it)->second >= row)
        return *std::prev(it);
    QList<int> breaks;
    for (int l = 1; l <= level; ++l)
        breaks += def.group_columns(l);
    int first = row, last = row;
    while (first > 1 && same_group(breaks, first - 1, first))
        --first;
    const int n = row_count();
    while (last < n && same_group(breaks, last, last + 1))
        ++last;
    known.emplace(first, last);
    return {first, last};
}

ExprContext::Stored DwRowsContext::stored(int row, int column) const
{
    if (!valid(row) || column < 0 || column >= data_.column_count())
        return {};
    const DwColumnData& data = data_.column_data(column);
    const int id = ids_[size_t(row - 1)];
    if (!data.in_form(id))
        return {};
    using F = DwColumnData::Form;
    switch (data.form()) {
    case F::Text: return {Stored::Kind::Text, data.text(id), 0, 0, data.texts().serial(), std::uint32_t(data.raw(id))};
    case F::Scaled: return {Stored::Kind::Scaled, nullptr, data.raw(id), data.scale()};
    case F::Int16:
    case F::Int32:
    case F::Int64: return {Stored::Kind::Scaled, nullptr, data.raw(id), 0};
    default: return {};
    }
}

QString DwRowsContext::describe(const QString& request) const
{
    return DwProperties::describe(data_.definition(), &data_, request, current_);
}

} // namespace rt
