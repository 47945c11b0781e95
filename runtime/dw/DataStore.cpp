/*
 * Joins a definition, a buffer of rows and a transaction, and forwards most row work to the buffer
 * while keeping its own current row, error state and child lists. A definition and a transaction
 * come first; retrieve then fills the buffer, filters, sorts and loads the drop-down lists, and
 * update hands the pending changes to DwUpdater. Failures of both pass through report_db_error,
 * which stores the details before it fires "dberror". Rows count from 1, with 0 for no row. The
 * buffer may be shared with another DataStore; the current row, transaction and children are not.
 */
#include "dw/DataStore.h"

#include "core/Log.h"
#include "db/DbErrorText.h"
#include "db/Transaction.h"
#include "dw/DwDefinition.h"
#include "dw/DwProperties.h"
#include "dw/DwRetriever.h"
#include "dw/DwRowsContext.h"
#include "dw/DwUpdater.h"

namespace rt {

// An empty definition and buffer exist from the start, so the other methods dereference both
// without a null check. def_ is declared before buffer_ and is therefore ready when the buffer is
// built from it.
DataStore::DataStore() : def_(std::make_shared<DwDefinition>()), buffer_(std::make_shared<DwBuffer>(def_))
{
    set_class_name(QStringLiteral("datastore"));
}

DataStore::~DataStore() = default;

int DataStore::set_dataobject(const QString& name)
{
    // No object at all: the control is left without columns and rows.
    if (name.isEmpty()) {
        create(std::make_shared<DwDefinition>());
        // Must follow create, which copies the definition's own name into dataobject_.
        dataobject_.clear();
        return 1;
    }
    QString error;
    auto def = DwDefinition::load(name, &error);
    // A failed load leaves the present definition, rows and name untouched.
    if (!def) {
        log_error(error);
        return -1;
    }
    create(def);
    dataobject_ = name;
    return 1;
}

int DataStore::create(std::shared_ptr<DwDefinition> definition)
{
    if (!definition)
        return -1;
    def_ = std::move(definition);
    // A fresh buffer, since its columns are sized from the definition. DataStores sharing the old
    // buffer keep it, and with it their rows.
    buffer_ = std::make_shared<DwBuffer>(def_);
    // Destroys the child DataStores, so pointers handed out earlier by get_child end here.
    children_.clear();
    current_row_ = 0;
    dataobject_ = def_->name;
    return 1;
}

int DataStore::set_trans_object(Transaction* transaction)
{
    // The reference is weak, so the transaction's owner must keep it alive. A null is stored too,
    // which detaches the control, and is answered with -1.
    transaction_ = transaction;
    return transaction ? 1 : -1;
}

QString DataStore::not_connected(const Transaction* tr)
{
    // A connection found lost is said as such, whatever was asked of it since.
    return tr && tr->is_lost() ? DbErrorText::lost_connection()
                               : QStringLiteral("La DataWindow no tiene una transacción conectada");
}

void DataStore::report_db_error(int code, const QString& text, const QString& sql, DwBufferKind buffer, int row)
{
    db_error_code_ = code;
    db_error_text_ = text;
    // The engine's failure, when it is the transaction's last; otherwise a problem the
    // DataWindow found itself, already said in Spanish.
    const Transaction* tr = transaction_.get();
    db_error_for_user_ = tr && tr->sql_code() == -1 && !tr->sql_err_parts().isEmpty() ? DbErrorText::for_user(*tr) : text;
    trigger_event(QStringLiteral("dberror"), {std::int32_t(code), text, sql, std::int32_t(int(buffer)), std::int32_t(row)});
}

int DataStore::retrieve(const Args& arguments)
{
    // Cleared before anything can fail, so an error of an earlier call is not read as belonging to
    // this one.
    db_error_code_ = 0;
    db_error_text_.clear();
    db_error_for_user_.clear();
    Transaction* tr = transaction_.get();
    // Checked before the buffer is touched: without a connection the rows already held stay.
    if (!tr || !tr->is_connected()) {
        report_db_error(-1, not_connected(tr), def_->select, DwBufferKind::Primary, 0);
        return -1;
    }
    DwSqlError failure;
    const int rows = DwRetriever::retrieve(
        *buffer_, *tr, arguments, &failure, [this](int n) { return retrieve_progress(n); }, report_);
    if (rows < 0) {
        current_row_ = 0;
        if (!failure.cancelled)
            report_db_error(failure.code, failure.text, failure.sql, DwBufferKind::Primary, 0);
        return -1;
    }
    // Filter goes first because it puts formerly hidden rows behind the visible ones, and sort
    // orders only the primary rows.
    buffer_->filter();
    buffer_->sort();
    current_row_ = buffer_->row_count() > 0 ? 1 : 0;
    retrieve_children();
    // Counts the rows that passed the filter: of 10 fetched with 4 passing, the answer is 4.
    return buffer_->row_count();
}

void DataStore::retrieve_children()
{
    // A list that already holds rows is not read again, while one that came back empty is tried on
    // each call. Lists that take arguments are left to whoever can supply them.
    for (int i = 0; i < def_->column_count(); ++i) {
        const DwColumn& c = def_->columns[i];
        if (c.edit.value(QStringLiteral("dddw.name")).isEmpty())
            continue;
        DataStore* child = get_child(c.name);
        if (!child || child->row_count() > 0 || !child->definition().arguments.isEmpty())
            continue;
        // A child that was given a transaction of its own keeps it.
        if (!child->trans_object())
            child->set_trans_object(transaction_.get());
        // A child's failure does not fail the parent: it is recorded and fired on the child
        // itself. The call also fills the child's own drop-down lists.
        child->retrieve();
    }
}

int DataStore::update(bool accept, bool reset_flags)
{
    db_error_code_ = 0;
    db_error_text_.clear();
    db_error_for_user_.clear();
    // Comes before the buffer is read, so that text a derived control still holds in its edit can
    // become part of the update, or stop it.
    if (accept && accept_text() < 0)
        return -1;
    Transaction* tr = transaction_.get();
    if (!tr || !tr->is_connected()) {
        report_db_error(-1, not_connected(tr), QString(), DwBufferKind::Primary, 0);
        return -1;
    }
    DwSqlError failure;
    if (DwUpdater::run(*buffer_, *tr, reset_flags, &failure) < 0) {
        report_db_error(failure.code, failure.text, failure.sql, failure.buffer, failure.row);
        return -1;
    }
    return 1;
}

int DataStore::reset_update()
{
    buffer_->reset_update();
    return 1;
}

int DataStore::reset()
{
    buffer_->reset();
    current_row_ = 0;
    return 1;
}

int DataStore::insert_row(int before)
{
    const int row = buffer_->insert_row(before);
    // As after a retrieve, a drop-down list that takes no arguments fills itself the first
    // time a row needs it: a form that is never retrieved still shows its lists.
    if (row > 0 && transaction_.get())
        retrieve_children();
    return row;
}

int DataStore::delete_row(int row)
{
    // Row 0 means the current row. With no rows get_row answers 0 too, and the buffer refuses it
    // with -1.
    const int r = buffer_->delete_row(row == 0 ? get_row() : row);
    // Deleting row 5 of 5 while it is current leaves row 4 current; deleting the last one left
    // gives 0.
    if (current_row_ > row_count())
        current_row_ = row_count();
    return r;
}

Value DataStore::get_item(int row, QStringView column, DwBufferKind buffer, bool original) const
{
    return buffer_->item(row, column, buffer, original);
}

DwRowStatus DataStore::get_item_status(int row, QStringView column, DwBufferKind buffer) const
{
    if (column.isEmpty() || column == u"0")
        return buffer_->row_status(row, buffer);
    // The name lookup counts columns from 0, but the status methods count from 1 because their 0
    // is the row itself, hence c + 1.
    const int c = buffer_->column(column);
    return c < 0 ? DwRowStatus::NotModified : buffer_->item_status(row, c + 1, buffer);
}

int DataStore::set_item_status(int row, QStringView column, DwBufferKind buffer, DwRowStatus status)
{
    if (column.isEmpty() || column == u"0")
        return buffer_->set_item_status(row, 0, buffer, status);
    const int c = buffer_->column(column);
    return c < 0 ? -1 : buffer_->set_item_status(row, c + 1, buffer, status);
}

int DataStore::set_filter(const QString& text)
{
    QString error;
    if (buffer_->set_filter(text, &error) < 0) {
        log_error(QStringLiteral("Filtro rechazado «%1»: %2").arg(text, error));
        return -1;
    }
    return 1;
}

int DataStore::filter()
{
    const int r = buffer_->filter();
    // Keeps the current row within the visible rows: 7 with 3 rows left becomes 3, 0 with rows
    // present becomes 1, and no rows gives 0.
    current_row_ = std::min(std::max(current_row_, row_count() > 0 ? 1 : 0), row_count());
    return r;
}

int DataStore::set_sort(const QString& text)
{
    QString error;
    if (buffer_->set_sort(text, &error) < 0) {
        log_error(QStringLiteral("Orden rechazado «%1»: %2").arg(text, error));
        return -1;
    }
    return 1;
}

int DataStore::sort() { return buffer_->sort(); }

int DataStore::find(const QString& expression, int start, int end) const
{
    return buffer_->find(expression, start, end);
}

QString DataStore::describe(const QString& request) const
{
    return DwProperties::describe(*def_, buffer_.get(), request, get_row());
}

// A filter or sort text changed here moves no rows until filter() or sort() runs, where the buffer
// notices the new text.
QString DataStore::modify(const QString& request) { return DwProperties::modify(*def_, request); }

int DataStore::set_row(int row)
{
    if (row < 1 || row > row_count())
        return -1;
    current_row_ = row;
    return 1;
}

int DataStore::select_row(int row, bool selected)
{
    // Row 0 is allowed: the buffer takes it as every primary row.
    if (row < 0 || row > row_count())
        return -1;
    buffer_->select_row(row, selected);
    return 1;
}

int DataStore::rows_copy(int start, int end, DwBufferKind from, DataStore& target, int before, DwBufferKind to)
{
    return buffer_->rows_copy(start, end, from, *target.buffer_, before, to);
}

int DataStore::rows_move(int start, int end, DwBufferKind from, DataStore& target, int before, DwBufferKind to)
{
    return buffer_->rows_move(start, end, from, *target.buffer_, before, to);
}

int DataStore::share_data(DataStore& secondary)
{
    if (&secondary == this)
        return -1;
    // Columns must agree in number and in kind, position by position; their names are not
    // compared.
    const DwDefinition& other = *secondary.def_;
    if (other.column_count() != def_->column_count())
        return -1;
    for (int i = 0; i < def_->column_count(); ++i)
        if (other.columns[i].kind != def_->columns[i].kind)
            return -1;
    // The secondary lets go of its former buffer. It keeps its own definition, while the shared
    // buffer goes on using the one it was built with.
    secondary.buffer_ = buffer_;
    secondary.current_row_ = std::min(secondary.current_row_, row_count());
    return 1;
}

int DataStore::share_data_off()
{
    // A buffer built here carries def_, and one received through share_data carries the other
    // DataStore's definition, so comparing the pointers tells them apart.
    if (buffer_->definition_ptr() == def_)
        return -1; // the data is our own
    buffer_ = std::make_shared<DwBuffer>(def_);
    current_row_ = 0;
    return 1;
}

DataStore* DataStore::get_child(const QString& column)
{
    const int c = def_->column_index(column);
    if (c < 0)
        return nullptr;
    // The key comes from the definition's spelling in lower case, so each way of writing a column
    // name that the lookup accepts finds the same child.
    const QString key = def_->columns[c].name.toLower();
    if (const auto it = children_.find(key); it != children_.end())
        return it->second.get();
    const QString name = def_->columns[c].edit.value(QStringLiteral("dddw.name"));
    if (name.isEmpty())
        return nullptr;
    auto child = std::make_unique<DataStore>();
    // A child that fails to load is not stored, so the next request tries again.
    if (child->set_dataobject(name) < 0)
        return nullptr;
    DataStore* raw = child.get();
    children_[key] = std::move(child);
    return raw;
}

} // namespace rt
