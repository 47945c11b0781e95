/*
 * Stores data by column: a row is an id that indexes every column, status_ and selected_, while
 * the primary, filter and delete buffers are ordered lists of ids. Filtering, sorting, deleting
 * and moving within one DwBuffer therefore rearrange ids and copy no cells. Edits go through mark,
 * which keeps original values and modified bits in changes_ until reset_update drops them. Ids of
 * discarded rows are reused, so an id says nothing about order. Methods that edit cells or
 * rearrange rows first forget the running values kept for expressions.
 */
#include "dw/DwBuffer.h"

#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/expr/ExprParser.h"

#include <algorithm>

namespace rt {

DwBuffer::DwBuffer(std::shared_ptr<DwDefinition> definition) : def_(std::move(definition))
{
    columns_.resize(size_t(def_->column_count()));
}

DwBuffer::~DwBuffer() = default;

// Turns a row number counted from 1 into an id. A row out of range gives -1, which callers use as
// their range check.
int DwBuffer::id_at(int row, DwBufferKind b) const
{
    const auto& list = ids(b);
    return row >= 1 && row <= int(list.size()) ? list[size_t(row - 1)] : -1;
}

int DwBuffer::new_id()
{
    // A reused id was already emptied and unselected by release_id, but still carries its old
    // status, so each caller must set one.
    if (!free_ids_.empty()) {
        const int id = free_ids_.back();
        free_ids_.pop_back();
        return id;
    }
    // Columns, status_ and selected_ grow together; the id is a valid index only while their
    // lengths match.
    const int id = int(status_.size());
    for (auto& column : columns_)
        column.append_null();
    status_.push_back(DwRowStatus::New);
    selected_.push_back(0);
    return id;
}

// Empties the row and offers its id for reuse. The caller must also take the id out of its list,
// or a later row with the same id would appear in two places.
void DwBuffer::release_id(int id)
{
    for (auto& column : columns_)
        column.set(id, Value());
    changes_.erase(id);
    selected_[size_t(id)] = 0;
    free_ids_.push_back(id);
}

bool DwBuffer::is_new(int id) const
{
    const DwRowStatus s = status_[size_t(id)];
    return s == DwRowStatus::New || s == DwRowStatus::NewModified;
}

void DwBuffer::mark(int id, int column, const Value& v)
{
    forget_running();
    Changes& c = changes_[id];
    // The whole row is copied at the first edit, before the new value is written. A price going
    // from 10 to 12 and then 15 keeps 10 as its original. New rows have no stored values and get
    // no copy.
    if (!is_new(id) && c.originals.isEmpty()) {
        c.originals.reserve(column_count());
        for (const auto& data : columns_)
            c.originals.append(data.get(id));
    }
    if (c.modified.size() < column_count())
        c.modified.resize(column_count());
    c.modified.setBit(column);
    columns_[size_t(column)].set(id, v);
    // An edited new row stays new, so is_new keeps answering true for it.
    status_[size_t(id)] = is_new(id) ? DwRowStatus::NewModified : DwRowStatus::DataModified;
}

int DwBuffer::modified_count() const
{
    int n = 0;
    // Rows in the delete buffer do not count, nor do new rows that nobody has edited.
    for (DwBufferKind b : {DwBufferKind::Primary, DwBufferKind::Filter})
        for (int id : ids(b))
            n += status_[size_t(id)] == DwRowStatus::DataModified || status_[size_t(id)] == DwRowStatus::NewModified;
    return n;
}

int DwBuffer::insert_row(int before)
{
    forget_running();
    auto& list = ids(DwBufferKind::Primary);
    // 0 appends. With 3 rows, before 2 inserts at index 1 and answers 2, before 0 answers 4, and
    // before 4 is refused.
    if (before < 0 || before > int(list.size()))
        return -1;
    const int id = new_id();
    // Initial values are written straight to the columns, not through mark, so the row stays New
    // instead of becoming NewModified.
    for (int c = 0; c < column_count(); ++c)
        columns_[size_t(c)].set(id, def_->columns[c].initial_value());
    status_[size_t(id)] = DwRowStatus::New;
    const int at = before == 0 ? int(list.size()) : before - 1;
    list.insert(list.begin() + at, id);
    return at + 1;
}

int DwBuffer::delete_row(int row)
{
    forget_running();
    auto& list = ids(DwBufferKind::Primary);
    const int id = id_at(row, DwBufferKind::Primary);
    if (id < 0)
        return -1;
    list.erase(list.begin() + (row - 1));
    // A new row leaves no trace and its id is freed. A stored row moves to the delete buffer with
    // its changes and original values.
    if (is_new(id))
        release_id(id);
    else
        ids(DwBufferKind::Delete).push_back(id);
    return 1;
}

void DwBuffer::append_retrieved(QList<Value> values)
{
    const int id = new_id();
    // When fewer values than columns arrive, the remaining items stay null, as new_id left them.
    for (int c = 0; c < column_count() && c < values.size(); ++c)
        columns_[size_t(c)].set(id, values[c]);
    status_[size_t(id)] = DwRowStatus::NotModified;
    ids(DwBufferKind::Primary).push_back(id);
}

void DwBuffer::append_retrieved(const std::vector<DwColumnData>& rows, int i)
{
    // Appending needs every column present, so that all of them grow by one, and no freed id
    // waiting, so that the next id is the end.
    if (free_ids_.empty() && rows.size() >= columns_.size()) {
        // A new id at the end: each item is appended as it is held.
        const int id = int(status_.size());
        for (size_t c = 0; c < columns_.size(); ++c)
            columns_[c].append_from(rows[c], i);
        status_.push_back(DwRowStatus::NotModified);
        selected_.push_back(0);
        ids(DwBufferKind::Primary).push_back(id);
        return;
    }
    const int id = new_id();
    for (size_t c = 0; c < columns_.size() && c < rows.size(); ++c)
        columns_[c].set_from(id, rows[c], i);
    status_[size_t(id)] = DwRowStatus::NotModified;
    ids(DwBufferKind::Primary).push_back(id);
}

void DwBuffer::append_retrieved(const std::vector<DwColumnData>& rows, int first, int count)
{
    // A block needs consecutive ids at the end. With freed ids to use up or columns missing, the
    // rows go in one at a time.
    if (!free_ids_.empty() || rows.size() < columns_.size()) {
        for (int i = first; i < first + count; ++i)
            append_retrieved(rows, i);
        return;
    }
    // New ids at the end, each column's items appended together.
    const int id = int(status_.size());
    for (size_t c = 0; c < columns_.size(); ++c)
        columns_[c].append_from(rows[c], first, count);
    status_.insert(status_.end(), size_t(count), DwRowStatus::NotModified);
    selected_.insert(selected_.end(), size_t(count), 0);
    std::vector<int>& primary = ids(DwBufferKind::Primary);
    for (int k = 0; k < count; ++k)
        primary.push_back(id + k);
}

void DwBuffer::reset()
{
    // Drops rows of all three buffers with their pending changes, so deletions not yet written are
    // forgotten too. Ids start again from 0; the filter and sort criteria stay.
    forget_running();
    for (auto& column : columns_)
        column.clear();
    status_ = {};
    selected_ = {};
    changes_.clear();
    free_ids_.clear();
    for (auto& list : ids_)
        list = {};
}

void DwBuffer::reset_update()
{
    // The ids are freed while still listed, so the list has to be cleared before anything can
    // reuse them.
    for (int id : ids(DwBufferKind::Delete))
        release_id(id);
    ids(DwBufferKind::Delete).clear();
    // With the originals gone, the current values answer as the original ones.
    changes_.clear();
    for (DwBufferKind b : {DwBufferKind::Primary, DwBufferKind::Filter})
        for (int id : ids(b))
            if (status_[size_t(id)] != DwRowStatus::New)
                status_[size_t(id)] = DwRowStatus::NotModified;
}

int DwBuffer::column(QStringView name) const
{
    // "#3" is the third column, index 2. "#0", a number past the last column or "#x" gives -1.
    if (name.startsWith(u'#')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        return ok && n >= 1 && n <= column_count() ? n - 1 : -1;
    }
    return def_->column_index(name);
}

Value DwBuffer::item(int row, int col, DwBufferKind buffer, bool original) const
{
    const int id = id_at(row, buffer);
    // A null value answers for a missing row or column, including the -1 of a name that was not
    // found.
    if (id < 0 || col < 0 || col >= column_count())
        return {};
    if (original) {
        // Only edited stored rows hold originals; for the others the current value is also the
        // original.
        const auto it = changes_.find(id);
        if (it != changes_.end() && !it->second.originals.isEmpty())
            return it->second.originals[col];
    }
    return cell(id, col);
}

Value DwBuffer::item(int row, QStringView col, DwBufferKind buffer, bool original) const
{
    return item(row, column(col), buffer, original);
}

QString DwBuffer::item_string(int row, QStringView col, DwBufferKind buffer) const
{
    const Value v = item(row, col, buffer);
    return v.is_null() ? QString() : v.to_string();
}

std::optional<double> DwBuffer::item_number(int row, QStringView col, DwBufferKind buffer) const
{
    return item(row, col, buffer).to_double();
}

std::optional<Decimal> DwBuffer::item_decimal(int row, QStringView col, DwBufferKind buffer) const
{
    const Value v = item(row, col, buffer);
    // A value that is not a number gives no decimal; no conversion is tried.
    return v.is_number() ? v.to_decimal() : std::nullopt;
}

std::optional<QDate> DwBuffer::item_date(int row, QStringView col, DwBufferKind buffer) const
{
    const Value v = item(row, col, buffer);
    // Date and date-time values each answer both date getters; a text that looks like a date
    // answers neither.
    if (v.type() != Value::Type::Date && v.type() != Value::Type::DateTime)
        return std::nullopt;
    return v.to_date();
}

std::optional<QDateTime> DwBuffer::item_datetime(int row, QStringView col, DwBufferKind buffer) const
{
    const Value v = item(row, col, buffer);
    if (v.type() != Value::Type::Date && v.type() != Value::Type::DateTime)
        return std::nullopt;
    return v.to_datetime();
}

int DwBuffer::set_item(int row, int col, const Value& v, DwBufferKind buffer)
{
    const int id = id_at(row, buffer);
    if (id < 0 || col < 0 || col >= column_count())
        return -1;
    // The value is converted to the column's kind before anything is marked, so a refused value
    // leaves the item, its status and the originals as they were.
    const auto converted = def_->columns[col].coerce(v);
    if (!converted)
        return -1;
    // No comparison with the old value is made: setting an item to what it already holds marks it
    // as modified.
    mark(id, col, *converted);
    return 1;
}

int DwBuffer::set_item(int row, QStringView col, const Value& v, DwBufferKind buffer)
{
    return set_item(row, column(col), v, buffer);
}

DwRowStatus DwBuffer::row_status(int row, DwBufferKind buffer) const
{
    const int id = id_at(row, buffer);
    // A row that does not exist reads as NotModified, just like an unchanged one.
    return id < 0 ? DwRowStatus::NotModified : status_[size_t(id)];
}

// Columns count from 1 here and 0 means the row, whereas item() counts columns from 0.
DwRowStatus DwBuffer::item_status(int row, int col, DwBufferKind buffer) const
{
    if (col == 0)
        return row_status(row, buffer);
    const int id = id_at(row, buffer);
    if (id < 0)
        return DwRowStatus::NotModified;
    const auto it = changes_.find(id);
    const bool modified = it != changes_.end() && col - 1 < it->second.modified.size() && it->second.modified.testBit(col - 1);
    return modified ? DwRowStatus::DataModified : DwRowStatus::NotModified;
}

int DwBuffer::set_item_status(int row, int col, DwBufferKind buffer, DwRowStatus status)
{
    const int id = id_at(row, buffer);
    if (id < 0 || col < 0 || col > column_count())
        return -1;
    const bool was_new = is_new(id);
    if (col == 0) {
        const bool to_new = status == DwRowStatus::New || status == DwRowStatus::NewModified;
        // A stored row may become new (the next update inserts it); a new row cannot pass
        // for a stored one, since it has no original values to find it by.
        if (was_new && !to_new)
            return -1;
        // NotModified and New drop the modified bits and originals, so the current values become
        // the starting point. A stored row turned NewModified keeps its bits and loses only the
        // originals.
        if (status == DwRowStatus::NotModified || status == DwRowStatus::New)
            changes_.erase(id);
        else if (to_new && !was_new)
            if (auto it = changes_.find(id); it != changes_.end())
                it->second.originals.clear();
        status_[size_t(id)] = status;
        return 1;
    }
    // A single item is either modified or not; the two new states belong to rows.
    if (status != DwRowStatus::NotModified && status != DwRowStatus::DataModified)
        return -1;
    if (status == DwRowStatus::DataModified) {
        // Marking the item with its own value sets the bit, the row status and, for a stored row,
        // the originals, without changing the data.
        mark(id, col - 1, cell(id, col - 1));
        return 1;
    }
    const auto it = changes_.find(id);
    if (it != changes_.end() && col - 1 < it->second.modified.size() && it->second.modified.testBit(col - 1)) {
        it->second.modified.clearBit(col - 1);
        // Once the last modified bit is cleared the row goes back to New or NotModified. The
        // edited values stay in place, and they now count as the original ones.
        if (it->second.modified.count(true) == 0) {
            changes_.erase(it);
            status_[size_t(id)] = was_new ? DwRowStatus::New : DwRowStatus::NotModified;
        }
    }
    return 1;
}

void DwBuffer::select_row(int row, bool selected)
{
    // Row 0 stands for all primary rows; filtered ones keep their flag. The flag belongs to the
    // id, so it follows a row through sort and filter.
    if (row == 0) {
        for (int id : ids(DwBufferKind::Primary))
            selected_[size_t(id)] = selected;
        return;
    }
    const int id = id_at(row, DwBufferKind::Primary);
    if (id >= 0)
        selected_[size_t(id)] = selected;
}

bool DwBuffer::is_selected(int row) const
{
    const int id = id_at(row, DwBufferKind::Primary);
    return id >= 0 && selected_[size_t(id)];
}

int DwBuffer::selected_count() const
{
    int n = 0;
    // A selected row that the filter hides is not counted, though it is still selected when it
    // returns.
    for (int id : ids(DwBufferKind::Primary))
        n += selected_[size_t(id)] != 0;
    return n;
}

bool DwBuffer::compatible(const DwBuffer& other) const
{
    // Cells are copied by position, so number and kinds of the columns must agree; names may
    // differ.
    if (column_count() != other.column_count())
        return false;
    for (int i = 0; i < column_count(); ++i)
        if (def_->columns[i].kind != other.def_->columns[i].kind)
            return false;
    return true;
}

int DwBuffer::transfer(int start, int end, DwBufferKind from, DwBuffer& target, int before, DwBufferKind to, bool move)
{
    forget_running();
    target.forget_running();
    auto& source = ids(from);
    auto& dest = target.ids(to);
    // Everything is checked before the first row is touched. Unlike insert_row, before may be one
    // past the last row, which also appends.
    if (start < 1 || end < start || end > int(source.size()) || before < 0 || before > int(dest.size()) + 1 ||
        !compatible(target))
        return -1;
    // Ids are gathered apart from both lists, so copying rows into the buffer they come from does
    // not shift the source while it is read.
    std::vector<int> arriving;
    for (int r = start; r <= end; ++r) {
        const int id = source[size_t(r - 1)];
        if (move && &target == this) {
            arriving.push_back(id); // the same row, status and all
            continue;
        }
        // A row that arrives as a copy, or in another DataWindow, has never been stored there.
        const int copy = target.new_id();
        // Values are written straight to the columns; the status and a full set of modified bits
        // are then set by hand, so every column counts as entered and no originals are kept.
        for (int c = 0; c < column_count(); ++c)
            target.columns_[size_t(c)].set(copy, cell(id, c));
        target.status_[size_t(copy)] = DwRowStatus::NewModified;
        target.changes_[copy].modified = QBitArray(column_count(), true);
        arriving.push_back(copy);
    }
    if (move) {
        // The ids are saved before the erase because releasing them needs them, and are released
        // only after their cells were copied. Rows moved to another DwBuffer do not enter the
        // delete buffer here.
        std::vector<int> leaving(source.begin() + (start - 1), source.begin() + end);
        source.erase(source.begin() + (start - 1), source.begin() + end);
        if (&target != this)
            for (int id : leaving)
                release_id(id);
    }
    // With 3 rows in the destination, before 2 gives index 1, while before 0 and before 4 both
    // give index 3, the end.
    const int at = before == 0 ? int(dest.size()) : std::min(before - 1, int(dest.size()));
    dest.insert(dest.begin() + at, arriving.begin(), arriving.end());
    return 1;
}

int DwBuffer::rows_copy(int start, int end, DwBufferKind from, DwBuffer& target, int before, DwBufferKind to)
{
    return transfer(start, end, from, target, before, to, false);
}

int DwBuffer::rows_move(int start, int end, DwBufferKind from, DwBuffer& target, int before, DwBufferKind to)
{
    // transfer erases the range before it inserts, so within a single list before could point at a
    // different row than the caller meant.
    if (&target == this && from == to)
        return -1;
    return transfer(start, end, from, target, before, to, true);
}

int DwBuffer::rows_discard(int start, int end, DwBufferKind buffer)
{
    forget_running();
    auto& list = ids(buffer);
    if (start < 1 || end < start || end > int(list.size()))
        return -1;
    // Unlike delete_row, stored rows are not kept in the delete buffer, so no deletion is pending
    // for them.
    for (int r = start; r <= end; ++r)
        release_id(list[size_t(r - 1)]);
    list.erase(list.begin() + (start - 1), list.begin() + end);
    return 1;
}

int DwBuffer::set_filter(const QString& text, QString* error)
{
    if (!text.trimmed().isEmpty()) {
        // The new expression is prepared on the side, so a text that fails leaves the former
        // filter and its text in force.
        Expression e(text);
        if (!e.prepare(*def_)) {
            if (error)
                *error = e.error().text();
            return -1;
        }
        filter_ = std::make_unique<Expression>(std::move(e));
    } else {
        filter_.reset();
    }
    // Kept so that filter() can compare it with the prepared expression. No row moves until
    // filter() runs.
    def_->filter = text;
    return 1;
}

int DwBuffer::filter()
{
    // The criteria may have been changed through Modify since they were last prepared.
    if (def_->filter.trimmed().isEmpty()) {
        filter_.reset();
    } else if (!filter_ || filter_->text() != def_->filter) {
        if (set_filter(def_->filter) < 0)
            return -1;
    }
    auto& primary = ids(DwBufferKind::Primary);
    auto& hidden = ids(DwBufferKind::Filter);
    if (filter_ || !hidden.empty()) // else the rows stay as they are
        forget_running();
    // Visible rows come first and hidden ones after them, so the former order is not restored: if
    // 2 of rows 1 to 4 was hidden, removing the filter gives 1, 3, 4, 2 until the next sort.
    std::vector<int> all;
    all.reserve(primary.size() + hidden.size());
    all.insert(all.end(), primary.begin(), primary.end());
    all.insert(all.end(), hidden.begin(), hidden.end());
    primary.clear();
    hidden.clear();
    if (!filter_) {
        primary = std::move(all);
        return 1;
    }
    // The expression sees the joined list, so row numbers within it count visible and hidden rows
    // together.
    const DwRowsContext ctx(*this, all);
    for (size_t i = 0; i < all.size(); ++i)
        (filter_->evaluate_true(ctx, int(i) + 1) ? primary : hidden).push_back(all[i]);
    return 1;
}

int DwBuffer::set_sort(const QString& text, QString* error)
{
    ExprParser parser(text);
    auto keys = parser.parse_sort();
    if (parser.failed()) {
        if (error)
            *error = Expression::Error{parser.error_position(), parser.error_message()}.text();
        return -1;
    }
    std::vector<SortKey> prepared;
    for (auto& k : keys) {
        QString key_text;
        // The node's text has to be taken before the node is moved into the expression.
        k.node->dump(key_text);
        Expression e = Expression::from_node(key_text, std::move(k.node));
        if (!e.prepare(*def_)) {
            if (error)
                *error = e.error().text();
            return -1;
        }
        prepared.push_back({std::move(e), k.descending});
    }
    // Reached only when every key was prepared, so one bad key leaves the former sort in place.
    sort_ = std::move(prepared);
    def_->sort = text;
    // Records the text that sort_ was built from, so that sort() can tell when Modify has changed
    // the definition's.
    sort_text_ = text;
    return 1;
}

namespace {

// Sort keys worked out once per row, compared in the form their values share.
struct KeyValues {
    // take_column sets Stored, settle sets Text, Number or Moment, and Mixed remains when the
    // values share no form and must be compared as they are.
    enum class Form { Mixed, Text, Number, Moment, Stored };
    Form form = Form::Mixed;
    bool descending = false;
    std::vector<Value> values;
    std::vector<QString> texts;
    std::vector<Decimal> numbers;
    std::vector<qint64> moments; // also the stored integers, texts by their rank
    // Filled in whichever way the key was prepared, since compare looks here before it reads a
    // value.
    std::vector<char> nulls;

    // A key that is a column as it stands, compared in the integers the column holds, when
    // every item of the rows is held that way; their order is the order of the values.
    bool take_column(const DwColumnData& data, const std::vector<int>& ids)
    {
        using F = DwColumnData::Form;
        const F f = data.form();
        if (f != F::Text && f != F::Scaled && f != F::Int16 && f != F::Int32 && f != F::Int64 && f != F::Date &&
            f != F::Time && f != F::DateTime)
            return false;
        // One item held in another form is enough to refuse the column; the key is then evaluated
        // row by row instead.
        for (int id : ids)
            if (!data.is_null(id) && !data.in_form(id))
                return false;
        std::vector<qint64> ranks;
        if (f == F::Text) {
            const DwStringPool& pool = data.texts();
            // Texts are ordered once, so that rows compare by whole numbers instead of strings. A
            // pool of "b", "a", "c" gives the ranks 1, 0, 2.
            std::vector<std::uint32_t> order(pool.size());
            for (std::uint32_t i = 0; i < pool.size(); ++i)
                order[i] = i;
            std::sort(order.begin(), order.end(),
                      [&pool](std::uint32_t a, std::uint32_t b) { return QString::compare(pool.at(a), pool.at(b)) < 0; });
            ranks.resize(order.size());
            qint64 rank = 0;
            for (size_t i = 0; i < order.size(); ++i) {
                // A null text and an empty one are distinct in the pool but equal here.
                if (i > 0 && QString::compare(pool.at(order[i - 1]), pool.at(order[i])) != 0)
                    ++rank;
                ranks[order[i]] = rank;
            }
        }
        const size_t n = ids.size();
        nulls.resize(n);
        moments.resize(n);
        for (size_t i = 0; i < n; ++i) {
            nulls[i] = data.is_null(ids[i]);
            // For a text column the raw value is its index in the pool, exchanged here for the
            // rank. Null rows keep 0, which compare never reads.
            if (!nulls[i])
                moments[i] = f == F::Text ? ranks[size_t(data.raw(ids[i]))] : data.raw(ids[i]);
        }
        form = Form::Stored;
        return true;
    }

    void settle()
    {
        const size_t n = values.size();
        nulls.resize(n);
        // Nulls fit any form, so they do not spoil a key. One double among numbers, or text beside
        // a number, leaves it Mixed.
        bool text = true, number = true, moment = true;
        for (size_t i = 0; i < n; ++i) {
            const Value& v = values[i];
            nulls[i] = v.is_null();
            if (nulls[i])
                continue;
            const auto t = v.type();
            text = text && t == Value::Type::String;
            number = number && v.is_number() && t != Value::Type::Double;
            moment = moment && (t == Value::Type::Date || t == Value::Type::DateTime);
        }
        if (text) {
            form = Form::Text;
            texts.resize(n);
            for (size_t i = 0; i < n; ++i)
                if (!nulls[i])
                    texts[i] = values[i].to_string();
        } else if (number) {
            form = Form::Number;
            numbers.resize(n);
            for (size_t i = 0; i < n; ++i)
                if (!nulls[i])
                    numbers[i] = *values[i].to_decimal();
        } else if (moment) {
            form = Form::Moment;
            moments.resize(n);
            for (size_t i = 0; i < n; ++i) {
                if (nulls[i])
                    continue;
                // Wall-clock order; a plain date never goes through the time zone.
                if (values[i].type() == Value::Type::Date) {
                    moments[i] = values[i].to_date()->toJulianDay() * 86400000;
                } else {
                    const QDateTime dt = *values[i].to_datetime();
                    // Milliseconds counted from the Julian day. A plain date thus equals midnight
                    // of that day, and 01:00 on it is 3600000 more.
                    moments[i] = dt.date().toJulianDay() * 86400000 + dt.time().msecsSinceStartOfDay();
                }
            }
        }
        // The converted forms no longer need the values; Mixed compares them directly and keeps
        // them.
        if (form != Form::Mixed)
            values.clear();
    }

    int compare(int a, int b) const
    {
        int c;
        if (nulls[size_t(a)] || nulls[size_t(b)]) {
            // A null against a value gives 0 - 1 = -1, so nulls come first; two nulls give 0. The
            // sign is turned for a descending key, which puts nulls last.
            c = int(nulls[size_t(b)]) - int(nulls[size_t(a)]);
        } else {
            switch (form) {
            case Form::Text: c = QString::compare(texts[size_t(a)], texts[size_t(b)]); break;
            case Form::Number: {
                const auto o = numbers[size_t(a)] <=> numbers[size_t(b)];
                c = o < 0 ? -1 : (o > 0 ? 1 : 0);
                break;
            }
            case Form::Moment:
            case Form::Stored: c = moments[size_t(a)] < moments[size_t(b)] ? -1 : moments[size_t(a)] > moments[size_t(b)]; break;
            default: c = Value::compare(values[size_t(a)], values[size_t(b)]).value_or(0); break;
            }
        }
        return descending ? -c : c;
    }
};

} // namespace

int DwBuffer::sort()
{
    if (def_->sort != sort_text_ && set_sort(def_->sort) < 0)
        return -1;
    auto& primary = ids(DwBufferKind::Primary);
    // Without keys, or with fewer than two rows, nothing moves and the kept running values remain
    // valid.
    if (sort_.empty() || primary.size() < 2)
        return 1;
    forget_running();
    const int n = int(primary.size());
    std::vector<KeyValues> keys(sort_.size());
    {
        const DwRowsContext ctx(*this, primary);
        for (size_t k = 0; k < sort_.size(); ++k) {
            keys[k].descending = sort_[k].descending;
            const int column = sort_[k].expression.plain_column();
            // A key that is just a column skips evaluation when the column can supply integers.
            // Otherwise the expression is worked out once per row here, not at each comparison.
            if (column >= 0 && keys[k].take_column(columns_[size_t(column)], primary))
                continue;
            keys[k].values.reserve(size_t(n));
            for (int r = 1; r <= n; ++r)
                keys[k].values.push_back(sort_[k].expression.evaluate(ctx, r));
            keys[k].settle();
        }
    }
    // Positions are sorted, not ids, because the key values are indexed by position in the primary
    // list.
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Later keys are consulted only when the earlier ones tie. Rows equal in all keys keep their
    // present order, which needs the stable sort.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        for (const KeyValues& k : keys) {
            const int c = k.compare(a, b);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<int> sorted;
    sorted.reserve(size_t(n));
    // The order 2, 0, 1 over the ids 10, 11, 12 gives 12, 10, 11.
    for (int i : order)
        sorted.push_back(primary[size_t(i)]);
    primary = std::move(sorted);
    return 1;
}

int DwBuffer::find(const QString& expression, int start, int end, QString* error) const
{
    Expression e(expression);
    if (!e.prepare(*def_)) {
        if (error)
            *error = e.error().text();
        // -1 means the expression is not valid, while 0 means that no row matched.
        return -1;
    }
    return find(e, start, end);
}

int DwBuffer::find(const Expression& prepared, int start, int end) const
{
    if (!prepared.is_prepared())
        return -1;
    const int n = row_count();
    if (n == 0)
        return 0;
    const DwRowsContext ctx(*this, ids(DwBufferKind::Primary));
    // A start greater than end searches backwards. Both ends are cut to the rows present: with 10
    // rows, 20 to 1 runs from 10 down to 1, and 11 to 20 finds nothing.
    if (start <= end) {
        for (int r = std::max(start, 1), last = std::min(end, n); r <= last; ++r)
            if (prepared.evaluate_true(ctx, r))
                return r;
    } else {
        for (int r = std::min(start, n), last = std::max(end, 1); r >= last; --r)
            if (prepared.evaluate_true(ctx, r))
                return r;
    }
    return 0;
}

std::unique_ptr<DwRowsContext> DwBuffer::context(int current_row) const
{
    return std::make_unique<DwRowsContext>(*this, ids(DwBufferKind::Primary), current_row);
}

std::optional<Value> DwBuffer::kept_running(std::uint64_t serial, int row) const
{
    // Const methods both read and write running_, so each access takes the lock.
    const std::lock_guard<std::mutex> lock(running_mutex_);
    const auto it = running_.find({serial, row});
    if (it == running_.end())
        return std::nullopt;
    return it->second;
}

void DwBuffer::keep_running(std::uint64_t serial, int row, const Value& sum) const
{
    const std::lock_guard<std::mutex> lock(running_mutex_);
    // Kept under serial and row together, so expressions do not see each other's values; storing
    // the same pair again replaces the value.
    running_[{serial, row}] = sum;
}

void DwBuffer::forget_running()
{
    // All entries go at once, because a change in one row can alter the running value of the rows
    // after it.
    const std::lock_guard<std::mutex> lock(running_mutex_);
    running_.clear();
}

} // namespace rt
