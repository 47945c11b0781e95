#pragma once

#include "core/Object.h"
#include "dw/DwBuffer.h"

#include <QString>

#include <map>
#include <memory>

namespace rt {

class DwDefinition;
class Transaction;

// The runtime's DataStore: a DataWindow without a window. Holds a definition (its own copy,
// which Modify changes) and the data (a DwBuffer, which ShareData lets several hold), and
// retrieves and updates through a transaction.
//
// A database error during retrieve or update fires "dberror" with the arguments SQLDBCode,
// SQLErrText, the SQL, the buffer (0 primary, 1 filter, 2 delete) and the row; the error also
// stays readable in db_error_text()/db_error_code() until the next retrieve or update.
class DataStore : public Object {
public:
    DataStore();
    ~DataStore() override;

    // Loads the named definition (see DwDefinition::load); 1, or -1 with the error logged.
    int set_dataobject(const QString& name);
    const QString& dataobject() const { return dataobject_; }
    // Takes a definition made elsewhere (from SQL syntax, or built by code).
    int create(std::shared_ptr<DwDefinition> definition);
    bool has_definition() const { return def_ != nullptr; }
    DwDefinition& definition() { return *def_; }
    DwBuffer& data() { return *buffer_; }
    const DwBuffer& data() const { return *buffer_; }

    int set_trans_object(Transaction* transaction);
    Transaction* trans_object() const { return transaction_.get(); }
    // A report's retrieve reads one committed state of the books on whatever connection it
    // is given (see DwRetriever::retrieve); kept across definitions.
    void set_report(bool report) { report_ = report; }
    bool is_report() const { return report_; }

    // Rows retrieved, or -1.
    int retrieve(const Args& arguments = {});
    // Writes the changes; 1 or -1. On failure nothing in the buffers changes.
    int update(bool accept_text = true, bool reset_flags = true);
    int reset_update();
    int reset();
    // A DataStore has no edit to accept.
    virtual int accept_text() { return 1; }

    int insert_row(int before);
    int delete_row(int row);
    int row_count() const { return buffer_->row_count(); }
    int filtered_count() const { return buffer_->filtered_count(); }
    int deleted_count() const { return buffer_->deleted_count(); }
    int modified_count() const { return buffer_->modified_count(); }

    Value get_item(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary,
                   bool original = false) const;
    QString get_item_string(int row, QStringView column) const { return buffer_->item_string(row, column); }
    std::optional<double> get_item_number(int row, QStringView column) const { return buffer_->item_number(row, column); }
    std::optional<Decimal> get_item_decimal(int row, QStringView column) const { return buffer_->item_decimal(row, column); }
    std::optional<QDate> get_item_date(int row, QStringView column) const { return buffer_->item_date(row, column); }
    std::optional<QDateTime> get_item_datetime(int row, QStringView column) const
    {
        return buffer_->item_datetime(row, column);
    }
    int set_item(int row, QStringView column, const Value& v) { return buffer_->set_item(row, column, v); }
    DwRowStatus get_item_status(int row, QStringView column, DwBufferKind buffer = DwBufferKind::Primary) const;
    int set_item_status(int row, QStringView column, DwBufferKind buffer, DwRowStatus status);

    int set_filter(const QString& text);
    int filter();
    int set_sort(const QString& text);
    int sort();
    int find(const QString& expression, int start, int end) const;
    // Groups follow the rows as they stand; nothing is kept between calls.
    int group_calc() { return 1; }

    QString describe(const QString& request) const;
    QString modify(const QString& request);

    int get_row() const { return std::min(current_row_, row_count()); }
    int set_row(int row);
    int select_row(int row, bool selected);
    bool is_selected(int row) const { return buffer_->is_selected(row); }

    int rows_copy(int start, int end, DwBufferKind from, DataStore& target, int before, DwBufferKind to);
    int rows_move(int start, int end, DwBufferKind from, DataStore& target, int before, DwBufferKind to);
    int rows_discard(int start, int end, DwBufferKind buffer) { return buffer_->rows_discard(start, end, buffer); }
    // `secondary` shows and edits this DataStore's data from now on.
    int share_data(DataStore& secondary);
    int share_data_off();

    // The list of a drop-down DataWindow column, made on first request from the column's
    // "dddw.name"; null when the column has none. Owned by this DataStore.
    DataStore* get_child(const QString& column);

    // The last database error of retrieve or update.
    int db_error_code() const { return db_error_code_; }
    const QString& db_error_text() const { return db_error_text_; }
    // The same failure said for the user (rt::DbErrorText), set before "dberror" fires.
    const QString& db_error_for_user() const { return db_error_for_user_; }

protected:
    // Hears the number of rows fetched so far during a retrieve; answering false cancels it
    // (no rows are left and retrieve answers -1 without a "dberror").
    virtual bool retrieve_progress(int rows)
    {
        Q_UNUSED(rows);
        return true;
    }
    void report_db_error(int code, const QString& text, const QString& sql, DwBufferKind buffer, int row);
    // Why nothing can be read or written through `tr` (none, never connected, or lost).
    static QString not_connected(const Transaction* tr);

private:
    void retrieve_children();

    QString dataobject_;
    std::shared_ptr<DwDefinition> def_;
    std::shared_ptr<DwBuffer> buffer_;
    WeakRef<Transaction> transaction_;
    int current_row_ = 0;
    bool report_ = false;
    std::map<QString, std::unique_ptr<DataStore>> children_;
    int db_error_code_ = 0;
    QString db_error_text_;
    QString db_error_for_user_;
};

} // namespace rt
