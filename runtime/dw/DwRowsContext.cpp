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
                    const Value& a = item(r - 1, c);
                    const Value& b = item(r, c);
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

QString DwRowsContext::describe(const QString& request) const
{
    return DwProperties::describe(data_.definition(), &data_, request, current_);
}

} // namespace rt
