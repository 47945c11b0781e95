#pragma once

#include "dw/DwColumnData.h"
#include "dw/DwRowStatus.h"
#include "dw/expr/Expression.h"

#include <QBitArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rt {

class DwDefinition;
class DwRowsContext;

// The data of a DataWindow or DataStore: the primary buffer (the rows shown), the filter
// buffer (rows a filter hides) and the delete buffer (stored rows deleted since the last
// update), with each row's status and each item's status. Rows and columns are numbered
// from 1 in the public interface, as the runtime numbers them; a column may also be named.
//
// Filter, sort and find go through the expression language against the buffer's definition;
// the criteria texts live in the definition (datawindow.table.filter and .sort). A control
// that shares its data shares this object.
//
// Storage is by column: each column's items lie in one compact array indexed by a row id (see
// DwColumnData), and the three buffers are lists of row ids. A filter or a sort reads only the
// columns it names, front to back, and moving rows between buffers moves integers. Items are
// therefore answered by value, built from the column's storage.
class DwBuffer {
public:
    explicit DwBuffer(std::shared_ptr<DwDefinition> definition);
    ~DwBuffer();
    DwBuffer(const DwBuffer&) = delete;
    DwBuffer& operator=(const DwBuffer&) = delete;

    DwDefinition& definition() { return *def_; }
    const DwDefinition& definition() const { return *def_; }
    std::shared_ptr<DwDefinition> definition_ptr() const { return def_; }

    int row_count() const { return count(DwBufferKind::Primary); }
    int filtered_count() const { return count(DwBufferKind::Filter); }
    int deleted_count() const { return count(DwBufferKind::Delete); }
    int count(DwBufferKind buffer) const { return int(ids(buffer).size()); }
    // Rows of the primary and filter buffers that are DataModified or NewModified.
    int modified_count() const;

    // Inserts a row with the columns' initial values before `before` (0: at the end).
    // Answers the new row's number, or -1 when `before` is past the end.
    int insert_row(int before);
    // Moves a stored row to the delete buffer; a new row is dropped. 1 or -1.
    int delete_row(int row);
    // Appends a row as retrieved (status NotModified), values already in column types.
    void append_retrieved(QList<Value> values);
    // The same for row `i` of rows gathered in column form, one column each of this one's.
    void append_retrieved(const std::vector<DwColumnData>& rows, int i);
    // Rows `first` .. `first` + `count` - 1 of them at once.
    void append_retrieved(const std::vector<DwColumnData>& rows, int first, int count);
    void reset();
    // After a successful update: the delete buffer empties and every row counts as stored.
    void reset_update();

    // 0-based column index of `name` (without regard to case) or of "#n"; -1 when unknown.
    int column(QStringView name) const;

    // The item, or null for a row or column that does not exist. `original`: as retrieved.
    Value item(int row, int column, DwBufferKind buffer = DwBufferKind::Primary, bool original = false) const;
    Value item(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary, bool original = false) const;
    QString item_string(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary) const;
    std::optional<double> item_number(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary) const;
    std::optional<Decimal> item_decimal(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary) const;
    std::optional<QDate> item_date(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary) const;
    std::optional<QDateTime> item_datetime(int row, QStringView column,
                                           DwBufferKind buffer = DwBufferKind::Primary) const;

    // Sets an item in the column's type; -1 for an unknown row or column or a value that is
    // not of the column's type.
    int set_item(int row, int column, const Value& v, DwBufferKind buffer = DwBufferKind::Primary);
    int set_item(int row, QStringView column, const Value& v, DwBufferKind buffer = DwBufferKind::Primary);

    // Row status (column 0) or item status (column 1..n); NotModified for what does not exist.
    DwRowStatus row_status(int row, DwBufferKind buffer = DwBufferKind::Primary) const;
    DwRowStatus item_status(int row, int column, DwBufferKind buffer = DwBufferKind::Primary) const;
    // Sets a row status (column 0) or an item status, as the runtime allows: a new row can only
    // be New or NewModified, a stored one only NotModified or DataModified. 1 or -1.
    int set_item_status(int row, int column, DwBufferKind buffer, DwRowStatus status);

    // Row 0 selects or clears every row.
    void select_row(int row, bool selected);
    bool is_selected(int row) const;
    int selected_count() const;

    // Copies or moves rows start..end of `from` into `target` before row `before` (0: at the
    // end) of its buffer `to`. Columns must match in number and type. Copies and rows moved
    // into another DataWindow become new rows (NewModified); a move within one keeps status.
    int rows_copy(int start, int end, DwBufferKind from, DwBuffer& target, int before, DwBufferKind to);
    int rows_move(int start, int end, DwBufferKind from, DwBuffer& target, int before, DwBufferKind to);
    int rows_discard(int start, int end, DwBufferKind buffer);

    // Filter criteria: an empty text shows every row. A text that does not parse or prepare
    // is refused (-1, the error in `error`) and the criteria stay as they were.
    int set_filter(const QString& text, QString* error = nullptr);
    // Applies the criteria: rows that fail go to the filter buffer, rows of the filter buffer
    // that pass come back at the end of the primary buffer.
    int filter();
    // Sort criteria "expr A|D, ..."; refused like the filter.
    int set_sort(const QString& text, QString* error = nullptr);
    // Stable sort of the primary buffer; nulls first when ascending.
    int sort();
    // First row in start..end (or end..start, backwards) where `expression` is true: 0 for
    // none, -1 for an expression that does not parse or prepare (the error in `error`).
    int find(const QString& expression, int start, int end, QString* error = nullptr) const;
    int find(const Expression& prepared, int start, int end) const;

    // Expressions over the primary buffer.
    std::unique_ptr<DwRowsContext> context(int current_row = 0) const;

    // For the row contexts: the row ids of a buffer, and what a row id holds.
    const std::vector<int>& ids(DwBufferKind b) const { return ids_[int(b)]; }
    Value cell(int id, int column) const { return columns_[size_t(column)].get(id); }
    const DwColumnData& column_data(int column) const { return columns_[size_t(column)]; }
    DwRowStatus status_of(int id) const { return status_[size_t(id)]; }
    bool selected_of(int id) const { return selected_[size_t(id)] != 0; }
    int column_count() const { return int(columns_.size()); }

    // Running sums of the primary rows kept from one expression context to the next, by the
    // aggregate's serial and a row: they stand while the rows before them stay as they are,
    // rows appended after them included (a report's rows as they arrive), and are forgotten
    // at any other change of the rows. A page deep in a long report then sums a few rows from
    // the nearest one kept, not its whole group again at every paint.
    std::optional<Value> kept_running(std::uint64_t serial, int row) const;
    void keep_running(std::uint64_t serial, int row, const Value& sum) const;

private:
    struct Changes {
        QList<Value> originals; // the row as retrieved; empty for a new row
        QBitArray modified;     // per column
    };
    struct SortKey {
        Expression expression;
        bool descending = false;
    };

    std::vector<int>& ids(DwBufferKind b) { return ids_[int(b)]; }
    int id_at(int row, DwBufferKind b) const;
    int new_id();
    void release_id(int id);
    bool is_new(int id) const;
    void mark(int id, int column, const Value& v);
    bool compatible(const DwBuffer& other) const;
    int transfer(int start, int end, DwBufferKind from, DwBuffer& target, int before, DwBufferKind to, bool move);

    std::shared_ptr<DwDefinition> def_;
    std::vector<DwColumnData> columns_;     // [column], each by row id
    std::vector<DwRowStatus> status_;       // [row id]
    std::vector<char> selected_;            // [row id]
    std::unordered_map<int, Changes> changes_;
    std::vector<int> free_ids_;
    std::vector<int> ids_[3];

    std::unique_ptr<Expression> filter_;
    std::vector<SortKey> sort_;
    QString sort_text_; // the text sort_ was prepared from

    void forget_running();
    mutable std::mutex running_mutex_;
    mutable std::map<std::pair<std::uint64_t, int>, Value> running_;
};

} // namespace rt
