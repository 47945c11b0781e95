#pragma once

#include "core/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace rt {

class Transaction;
class FbStatus;

// An output host variable of an embedded statement: where one fetched column lands. A Value
// takes the column's own type (null included); a typed variable takes the value converted to
// its type, and a NULL leaves it at its type's empty value (null QString, 0, invalid date) with
// the optional indicator set, as an indicator variable of embedded SQL.
class Into {
public:
    Into(Value& v) : target_(&v) {}               // NOLINT
    Into(QString& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {}      // NOLINT
    Into(std::int16_t& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {} // NOLINT
    Into(std::int32_t& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {} // NOLINT
    Into(std::int64_t& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {} // NOLINT
    Into(Decimal& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {}      // NOLINT
    Into(double& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {}       // NOLINT
    Into(bool& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {}         // NOLINT
    Into(QDate& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {}        // NOLINT
    Into(QTime& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {}        // NOLINT
    Into(QDateTime& v, bool* is_null = nullptr) : target_(&v), null_(is_null) {}    // NOLINT

    // Stores a fetched value; false when it does not convert to the variable's type.
    bool assign(const Value& v) const;

private:
    std::variant<Value*, QString*, std::int16_t*, std::int32_t*, std::int64_t*, Decimal*, double*, bool*, QDate*,
                 QTime*, QDateTime*>
        target_;
    bool* null_ = nullptr;
};

using IntoList = std::initializer_list<Into>;

// One prepared SQL statement on a transaction's connection: an embedded statement with input
// host variables (the "?" markers, bound as parameters, never pasted into the text), a cursor
// (open, fetch, close) or a dynamic statement described at run time. Each call leaves its
// outcome on the transaction (sql_code, sql_db_code, sql_err_text, sql_n_rows) and answers
// sql_code: 0 done, 100 no (more) rows, -1 error.
//
// Values travel in their own types: NUMERIC as a scaled 64-bit integer into Decimal (never
// through double), dates and times as such, text as UTF-8. An input is bound in the type of
// the Value and converted by the engine to the column's type, so "2024-01-31" may feed a DATE.
//
// A statement lives on its connection: a disconnect leaves it unprepared (every call then
// fails with "No conectado"), and a COMMIT or ROLLBACK closes its open cursor.
class Statement {
public:
    struct Column {
        QString name;  // the column's alias or field name as the database reports it
        QString relation;
        Value::Type type = Value::Type::Null;
        unsigned sql_type = 0; // Firebird's SQL_* code
        int scale = 0;
        unsigned length = 0;
        bool nullable = true;
    };

    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool is_prepared() const { return statement_ != nullptr; }
    const QString& sql() const { return sql_; }
    int input_count() const { return int(inputs_.size()); }
    bool returns_rows() const; // a SELECT or a procedure with outputs
    const QList<Column>& columns() const { return columns_; }
    QStringList column_names() const;

    // Runs a statement that returns no cursor: INSERT/UPDATE/DELETE (sql_n_rows: rows
    // affected), EXECUTE PROCEDURE, DDL; with `into` also a singleton SELECT or
    // INSERT ... RETURNING, whose "no row" answers 100 and whose several rows answer -1
    // (SQLCODE -811).
    int execute(const Args& in = {});
    int execute(const Args& in, IntoList into);

    // Cursor: open with the input values, fetch row by row, close. A fetch past the last
    // row answers 100 and closes the cursor; a failed fetch answers -1, never 100.
    int open(const Args& in = {});
    int fetch(QList<Value>& row); // the list is reused: its size becomes the column count
    int fetch(IntoList into);
    int close();
    bool is_open() const { return cursor_ != nullptr; }

    // For readers that decode rows themselves: fetch() without building the row, whose items
    // are then read in place, until the next fetch, by their 0-based column.
    int fetch_raw();
    bool raw_is_null(int column) const;
    // SMALLINT, INTEGER, BIGINT, or a NUMERIC's units at its scale.
    std::int64_t raw_integer(int column) const;
    // The bytes of a CHAR (its padding trimmed) or VARCHAR: UTF-8, or bytes as they are.
    std::string_view raw_text(int column) const;
    // A DATE as its Julian day, as QDate counts.
    std::int64_t raw_julian_day(int column) const;

private:
    friend class Transaction;
    struct Slot {
        unsigned sql_type = 0;
        int sub_type = 0;
        int scale = 0;
        unsigned length = 0;
        unsigned char_set = 0;
        unsigned offset = 0;
        unsigned null_offset = 0;
    };

    bool check_ready(bool need_cursor_closed);
    bool bind_inputs(const Args& in);
    unsigned text_width(unsigned i, qsizetype bytes) const;
    int max_chars(unsigned i) const;
    void read_row(QList<Value>& row);
    Value read_value(const Slot& s);
    // The bytes of a CHAR or VARCHAR item at `p`; empty for any other type.
    static std::string_view text_bytes(const Slot& s, const char* p);
    int fail(FbStatus& st); // -1, with the database's code and text on the transaction
    void release_cursor(); // by the transaction at COMMIT/ROLLBACK
    void release_all();    // by the transaction at disconnect
    static std::vector<Slot> slots_of(Firebird::IMessageMetadata* meta);

    Transaction* tr_;
    QString sql_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* in_meta_ = nullptr;  // described by the engine
    Firebird::IMessageMetadata* bind_meta_ = nullptr; // the types of the last bound values
    Firebird::IMessageMetadata* out_meta_ = nullptr;
    std::vector<Slot> inputs_;      // described input types
    std::vector<Slot> bound_;       // layout of bind_meta_
    std::vector<unsigned> bound_key_;
    std::vector<Slot> outputs_;
    QList<Column> columns_;
    QByteArray in_buf_;
    QByteArray out_buf_;
    std::vector<QString> text_cache_; // per column, reused from row to row
    std::unique_ptr<FbStatus> status_; // reused by the calls made per row
    // Why the preparation failed: each use of the statement says it again (a lost connection
    // stays a lost connection, not a statement that is not prepared).
    struct PrepareFailure;
    std::unique_ptr<PrepareFailure> prepare_failure_;
    // The first text of the last binding longer than its input takes (-1: none), for the
    // transaction's account of a truncation.
    int too_long_input_ = -1;
    FbStatus& status();
    unsigned statement_type_ = 0;
};

} // namespace rt
