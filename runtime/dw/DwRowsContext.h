#pragma once

#include "dw/DwBuffer.h"
#include "dw/expr/ExprContext.h"

#include <map>
#include <vector>

namespace rt {

class DwDefinition;

// Expressions evaluated over a list of a buffer's rows (the primary buffer, or every row
// while a filter decides). Groups break where a break column of the level or of an outer
// level changes from one row to the next.
class DwRowsContext : public ExprContext {
public:
    DwRowsContext(const DwBuffer& data, const std::vector<int>& ids, int current_row = 0)
        : data_(data), ids_(ids), current_(current_row)
    {
    }

    int row_count() const override { return int(ids_.size()); }
    Value item(int row, int column) const override
    {
        if (!valid(row) || column < 0 || column >= data_.column_count())
            return {};
        return data_.cell(ids_[size_t(row - 1)], column);
    }
    Stored stored(int row, int column) const override;
    int current_row() const override { return current_; }
    bool is_selected(int row) const override { return valid(row) && data_.selected_of(ids_[size_t(row - 1)]); }
    bool is_row_new(int row) const override
    {
        if (!valid(row))
            return false;
        const DwRowStatus s = data_.status_of(ids_[size_t(row - 1)]);
        return s == DwRowStatus::New || s == DwRowStatus::NewModified;
    }
    std::pair<int, int> group_range(int level, int row) const override;
    // Whether rows a and b hold the same held form in `column`: then their items are equal
    // (texts are kept once), with no value made; false says nothing.
    bool same_held(int column, int a, int b) const
    {
        const DwColumnData& data = data_.column_data(column);
        const int x = ids_[size_t(a - 1)], y = ids_[size_t(b - 1)];
        return data.in_form(x) && data.in_form(y) && data.raw(x) == data.raw(y);
    }
    QString describe(const QString& request) const override;

private:
    bool valid(int row) const { return row >= 1 && row <= int(ids_.size()); }
    // Whether rows a and b hold the same items in every column of `breaks`.
    bool same_group(const QList<int>& breaks, int a, int b) const;

    const DwBuffer& data_;
    const std::vector<int>& ids_;
    int current_;
    // Per level: the groups worked out so far, their last row by their first.
    mutable std::vector<std::map<int, int>> groups_;
};

} // namespace rt
