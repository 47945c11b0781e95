#include "dw/DwRowsContext.h"

#include "dw/DwDefinition.h"
#include "dw/DwProperties.h"

namespace rt {

std::pair<int, int> DwRowsContext::group_range(int level, int row) const
{
    const DwDefinition& def = data_.definition();
    if (!valid(row) || level < 1 || level > def.group_count())
        return {1, row_count()};
    if (groups_.size() < size_t(level))
        groups_.resize(size_t(def.group_count()));
    std::vector<std::pair<int, int>>& ranges = groups_[size_t(level - 1)];
    if (ranges.empty()) {
        QList<int> breaks;
        for (int l = 1; l <= level; ++l)
            breaks += def.group_columns(l);
        const int n = row_count();
        ranges.resize(size_t(n));
        int first = 1;
        for (int r = 1; r <= n + 1; ++r) {
            bool starts = r == n + 1;
            if (!starts && r > 1) {
                for (int c : breaks) {
                    const Value a = item(r - 1, c);
                    const Value b = item(r, c);
                    if (a.is_null() != b.is_null() || (!a.is_null() && Value::compare(a, b).value_or(1) != 0)) {
                        starts = true;
                        break;
                    }
                }
            }
            if (starts) {
                for (int k = first; k < r; ++k)
                    ranges[size_t(k - 1)] = {first, r - 1};
                first = r;
            }
        }
    }
    return ranges[size_t(row - 1)];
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
    case F::Text: return {Stored::Kind::Text, data.text(id)};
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
