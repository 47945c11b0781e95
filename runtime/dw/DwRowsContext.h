#pragma once

#include "dw/DwBuffer.h"
#include "dw/expr/ExprContext.h"

#include <map>
#include <optional>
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
    // Kept by the buffer when these are its primary rows.
    std::optional<Value> kept_running(std::uint64_t serial, int row) const override
    {
        return primary() ? data_.kept_running(serial, row) : std::nullopt;
    }
    void keep_running(std::uint64_t serial, int row, const Value& sum) const override
    {
        if (primary())
            data_.keep_running(serial, row, sum);
    }
    // Whether rows a and b hold equal items in `column`, told from their held forms with no
    // value made (texts are kept once); none when the forms cannot tell.
    std::optional<bool> same_held(int column, int a, int b) const
    {
        using F = DwColumnData::Form;
        const DwColumnData& data = data_.column_data(column);
        const int x = ids_[size_t(a - 1)], y = ids_[size_t(b - 1)];
        if (!data.in_form(x) || !data.in_form(y))
            return std::nullopt;
        if (data.raw(x) == data.raw(y))
            return true;
        // Doubles of other bits can be equal (0 and -0), and so are a null text and an empty
        // one, which the pool keeps apart.
        if (data.form() == F::Double || (data.form() == F::Text && data.text(x)->isEmpty() && data.text(y)->isEmpty()))
            return std::nullopt;
        return false;
    }
    QString describe(const QString& request) const override;

private:
    bool valid(int row) const { return row >= 1 && row <= int(ids_.size()); }
    bool primary() const { return &ids_ == &data_.ids(DwBufferKind::Primary); }
    // Whether rows a and b hold the same items in every column of `breaks`.
    bool same_group(const QList<int>& breaks, int a, int b) const;

    const DwBuffer& data_;
    const std::vector<int>& ids_;
    int current_;
    // Per level: the groups worked out so far, their last row by their first.
    mutable std::vector<std::map<int, int>> groups_;
};

} // namespace rt
