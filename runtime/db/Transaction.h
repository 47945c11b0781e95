#pragma once

#include "core/Object.h"

#include "db/Statement.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace rt {

// A database transaction over Firebird's client library, as the 4GL runtime's transaction
// object: connect, disconnect, COMMIT, ROLLBACK, and the outcome of the last operation in
// sql_code (0 ok, 100 not found, -1 error), sql_db_code (Firebird's SQLCODE) and sql_err_text
// (the database's own text). After connect a transaction is always open; COMMIT and ROLLBACK
// begin the next one (read committed, with a lock time-out).
class Transaction : public Object {
public:
    Transaction();
    ~Transaction() override;

    // Connection properties, as the runtime names them.
    QString dbms;
    QString dbparm;   // "ConnectString='DSN=name'": the data source names the database
    QString database; // used when dbparm names no data source: a path or host/port:path
    QString user_id;  // empty: the data source's user, else SYSDBA
    QString db_pass;
    QString role;
    int lock_timeout = 10; // seconds
    // Transactions begin read-only: for a connection that only reads (a report's own).
    bool read_only = false;

    int connect();
    // Connects to the database `other` reached, as the user it connected as (same password
    // and role): a second attachment of the same program, e.g. for a report that reads while
    // the program goes on working on its own. -1 with the outcome when `other` never connected
    // or was disconnected; a lost `other` still says where to connect.
    int connect_like(const Transaction& other);
    int disconnect();
    int commit();
    int rollback();
    // Runs SQL text as it stands (EXECUTE IMMEDIATE). Only for text that a person typed or
    // that the program holds as a constant: values go through bound parameters. It first lets
    // go of the embedded statements kept prepared, which would hold their tables against DDL
    // ("object in use"); a Statement that a caller keeps holds its tables until it is gone.
    int execute_immediate(const QString& sql);

    // Embedded statements. The text holds "?" for each input host variable; the values are
    // bound as parameters. Prepared statements are kept per connection and reused. Each
    // answers sql_code (0, 100 no row, -1 error) and leaves sql_n_rows.
    // INSERT/UPDATE/DELETE/EXECUTE PROCEDURE: sql_n_rows holds the rows affected.
    int execute(const QString& sql, const Args& in = {});
    // SELECT ... INTO: one row into the output variables; 100 when there is none, -1 with
    // SQLCODE -811 when there are several.
    int select_into(const QString& sql, const Args& in, IntoList into);
    // Cursors are Statement objects: Statement c(tr, sql); c.open(args); c.fetch(row); c.close().

    // Lends the connection to a thread of its own for `work` (calls of this transaction and of
    // its statements that may keep the database busy for long), while this thread calls
    // `waiting` about every 20 ms (to keep the program answering). Calls made meanwhile from
    // any other thread are refused: they answer -1 with "La conexión a la base de datos está
    // ocupada " and `busy_with`, what the work does in the user's words ("leyendo un
    // reporte"; "con otra tarea" when empty). When `waiting` answers false, the operation
    // under way is cancelled through the connection (the work's call then fails) and the wait
    // goes on until the work is back. Answers false when it was cancelled; the outcome of the
    // work's last call is left on the transaction. Without `waiting` the work simply runs on
    // this thread.
    // What the work throws is thrown again here, once the work's thread has ended. A thread
    // that cannot start throws std::system_error before any of the work ran, the connection
    // not lent.
    bool run_apart(const std::function<void()>& work, const std::function<bool()>& waiting,
                   const QString& busy_with = {});
    bool is_lent() const { return lent_.load(std::memory_order_acquire); }

    // A read that must see one committed state however many statements it runs (a report):
    // begins a read-only snapshot transaction beside the connection's own and reads in it
    // until end_snapshot() commits it, so that it holds back no cleanup once the rows are in.
    // It never sees this connection's uncommitted work. False with the outcome when it
    // cannot begin; the connection's own transaction goes on untouched. While it reads, a
    // COMMIT or ROLLBACK is refused: it would end the snapshot, and work done after it would
    // be committed by end_snapshot().
    bool begin_snapshot();
    void end_snapshot();
    bool in_snapshot() const { return outer_ != nullptr; }

    // False once a call found the connection lost (the server stopped, the attachment was
    // ended): a connect makes a new one, and so does the next ROLLBACK, to the same database
    // as the same user (-1 with the failure, still lost, while the server is away).
    bool is_connected() const { return attachment_ != nullptr && !lost_.load(std::memory_order_acquire); }
    // Whether a call found the connection lost and none was made anew since.
    bool is_lost() const { return attachment_ != nullptr && lost_.load(std::memory_order_acquire); }
    // Whether the unit of work under way ran anything but a query: a connection lost with no
    // such work gives up nothing when a reader makes it anew.
    bool has_writes() const { return writes_.load(std::memory_order_acquire); }
    int sql_code() const { return sql_code_; }
    int sql_db_code() const { return sql_db_code_; }
    QString sql_err_text() const { return sql_err_text_; }
    // What the status vector of the last failed call held, for rt::DbErrorText to word it for
    // the user: each error code (isc_*) with its text and number arguments, in order. Empty
    // after a success and for the runtime's own refusals.
    struct ErrorPart {
        long code = 0;
        QStringList texts;
        QList<long long> numbers;
        bool operator==(const ErrorPart&) const = default;
    };
    // The input that did not fit its column when the statement bound it (a text longer than
    // the column takes), when the last failure was a truncation: its field name as the
    // engine describes the marker, or empty, and the most characters it takes.
    struct TooLong {
        int input = -1; // 0-based "?" marker; -1 none
        QString field;
        int max_chars = 0;
    };
    const QList<ErrorPart>& sql_err_parts() const { return sql_err_parts_; }
    // Whether these parts of a failure say the connection was lost.
    static bool is_lost_connection(const QList<ErrorPart>& parts);
    const TooLong& sql_err_too_long() const { return sql_err_too_long_; }
    std::int64_t sql_n_rows() const { return sql_n_rows_; }
    // The database the last connect reached (path or host/port:path).
    QString connected_database() const { return connected_database_; }

    // Creates an empty UTF8 database file (dialect 3, page size 16384). False with the
    // database's text when it fails; an existing file is never overwritten.
    static bool create_database(const QString& path, QString* error = nullptr,
                                const QString& user = QStringLiteral("SYSDBA"), const QString& password = {});

    // Rolls back the work in progress of every connected transaction the calling thread made
    // and closes its connection, without committing anything: for a program told to end at
    // once (other threads' connections end with the process). Every read under way on other
    // threads is stopped first (rt::ReadStop::stop_all), so a connection lent to one comes
    // back.
    static void abandon_all();

    // For the runtime's statement classes.
    Firebird::IAttachment* attachment() const { return attachment_; }
    Firebird::ITransaction* fb_transaction() const { return transaction_; }
    void set_result(int code, int db_code = 0, const QString& text = {}, std::int64_t rows = 0);
    // -1 with the failed status's SQLCODE, text and parts (and the input that did not fit).
    void set_failure(FbStatus& status);
    void set_failure(FbStatus& status, const TooLong& too_long);
    // A failure kept from before, said again (a statement whose preparation failed).
    void set_failure(int db_code, const QString& text, const QList<ErrorPart>& parts);
    static QList<ErrorPart> parts_of(FbStatus& status);

private:
    friend class Statement;
    bool start();
    int finish(bool commit); // COMMIT or ROLLBACK, then the next transaction
    void release();
    Statement* cached(const QString& sql);
    void close_cursors();
    // True (with the refusal as the outcome) when the connection is lent to another thread.
    bool refused();
    // -1 with "the connection is busy" and what with, as the outcome.
    void refuse(const QString& busy_with);
    void cancel_operation();

    struct Outcome {
        int code = 0;
        int db_code = 0;
        QString text;
        std::int64_t rows = 0;
        QList<ErrorPart> parts;
        TooLong too_long;
    };
    void set_outcome(Outcome outcome);

    Firebird::IAttachment* attachment_ = nullptr;
    std::atomic<bool> lost_ = false; // the attachment's connection was lost
    std::atomic<bool> writes_ = false; // the unit under way ran a statement that is not a query
    Firebird::ITransaction* transaction_ = nullptr;
    Firebird::ITransaction* outer_ = nullptr; // the connection's own, while a snapshot reads
    int sql_code_ = 0;
    int sql_db_code_ = 0;
    QString sql_err_text_;
    QList<ErrorPart> sql_err_parts_;
    TooLong sql_err_too_long_;
    std::int64_t sql_n_rows_ = 0;
    QString connected_database_;
    // Who the last connect connected as, for connect_like.
    QString connected_user_;
    QString connected_password_;
    QString connected_role_;
    std::thread::id owner_; // the thread that made it
    // Every live statement on this connection. A statement made on a lent connection by
    // another thread is refused, but it is made and ends there while the borrower makes and
    // ends its own.
    std::mutex statements_mutex_;
    QSet<Statement*> statements_; // guarded by statements_mutex_
    std::unordered_map<QString, std::unique_ptr<Statement>> cache_;    // prepared embedded statements by text

    // The connection lent by run_apart. The borrower's outcomes are kept apart from the
    // owner's, so that a refused call of the owner never races the borrower's.
    std::atomic<bool> lent_ = false;
    std::mutex lend_mutex_;
    std::condition_variable lend_back_;
    std::thread::id borrower_; // guarded by lend_mutex_
    QString busy_with_;        // guarded by lend_mutex_
    bool work_done_ = false;   // guarded by lend_mutex_
    Outcome lent_outcome_;     // guarded by lend_mutex_
};

} // namespace rt
