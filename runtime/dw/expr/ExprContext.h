#pragma once

#include "core/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace rt {

// The rows an expression is evaluated over. Rows are numbered from 1, as the runtime numbers
// them; a row outside 1..row_count() has only null items.
//
// Aggregates (sum, count, max, min) remember their result per prepared aggregate and range for
// the life of the context, so a summary over all rows costs one pass however many rows ask
// for it. A context therefore lives no longer than the rows stay unchanged.
class ExprContext {
public:
    virtual ~ExprContext() = default;

    virtual int row_count() const = 0;
    // The item of `row` in the column of 0-based index `column`. By value: rows may keep
    // their items in a compact form, not as values.
    virtual Value item(int row, int column) const = 0;
    // An item read where the rows keep it in a compact form, so that a comparison with a
    // constant builds no value: a text, or a number as units at a scale. None when the rows
    // keep it otherwise or it is null. The text stays valid while the rows do.
    struct Stored {
        enum class Kind { None, Text, Scaled } kind = Kind::None;
        const QString* text = nullptr;
        std::int64_t units = 0;
        int scale = 0;
        // A text's number in its pool, and the pool's serial (0 when the text has none): what
        // is known of the text can be kept by its number.
        std::uint64_t pool = 0;
        std::uint32_t number = 0;
    };
    virtual Stored stored(int row, int column) const
    {
        Q_UNUSED(row);
        Q_UNUSED(column);
        return {};
    }

    virtual int current_row() const { return 0; }
    virtual bool is_selected(int row) const
    {
        Q_UNUSED(row);
        return false;
    }
    virtual bool is_row_new(int row) const
    {
        Q_UNUSED(row);
        return false;
    }
    // First and last row of the group of `level` (1 = outermost) that holds `row`.
    virtual std::pair<int, int> group_range(int level, int row) const
    {
        Q_UNUSED(level);
        Q_UNUSED(row);
        return {1, row_count()};
    }
    // Paging belongs to the printed layout; without one everything is on page 1.
    virtual int page(int row) const
    {
        Q_UNUSED(row);
        return 1;
    }
    // Pages counted where `row` is seen (a group may count its own).
    virtual int page_count(int row) const
    {
        Q_UNUSED(row);
        return 1;
    }
    virtual std::pair<int, int> page_range(int row) const
    {
        Q_UNUSED(row);
        return {1, row_count()};
    }
    // describe() of the DataWindow the rows belong to; "!" where there is none.
    virtual QString describe(const QString& request) const
    {
        Q_UNUSED(request);
        return QStringLiteral("!");
    }

    // Running sums kept beyond this context, where the rows' owner keeps them (see
    // DwBuffer::kept_running); none by default.
    virtual std::optional<Value> kept_running(std::uint64_t serial, int row) const
    {
        Q_UNUSED(serial);
        Q_UNUSED(row);
        return std::nullopt;
    }
    virtual void keep_running(std::uint64_t serial, int row, const Value& sum) const
    {
        Q_UNUSED(serial);
        Q_UNUSED(row);
        Q_UNUSED(sum);
    }

    std::optional<Value> cached_aggregate(std::uint64_t serial, int first_row) const
    {
        auto it = aggregates_.find({serial, first_row});
        if (it == aggregates_.end())
            return std::nullopt;
        return it->second;
    }
    void cache_aggregate(std::uint64_t serial, int first_row, const Value& v) const { aggregates_[{serial, first_row}] = v; }

protected:
    static const Value& null_value()
    {
        static const Value v;
        return v;
    }

private:
    mutable std::map<std::pair<std::uint64_t, int>, Value> aggregates_;
};

} // namespace rt
