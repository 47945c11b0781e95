#include "db/Transaction.h"

#include "db/DataSources.h"
#include "db/FbClient.h"
#include "db/FbStatus.h"
#include "threads/ReadStop.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QFileInfo>

#include <utility>

namespace rt {

using Firebird::CheckStatusWrapper;
using Status = FbStatus;

namespace {

Firebird::IXpbBuilder* dpb_for(CheckStatusWrapper* st, const QString& user, const QString& password, const QString& role)
{
    Firebird::IXpbBuilder* dpb = FbClient::util()->getXpbBuilder(st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        dpb->insertString(st, isc_dpb_password, password.toUtf8().constData());
    if (!role.isEmpty())
        dpb->insertString(st, isc_dpb_sql_role_name, role.toUtf8().constData());
    dpb->insertString(st, isc_dpb_lc_ctype, "UTF8");
    return dpb;
}

} // namespace

namespace {
// Every transaction object alive, for abandon_all. Report helpers make theirs on threads of
// their own while the window's thread makes and ends others: the set is shared.
struct Live {
    std::mutex mutex;
    QSet<Transaction*> set;
};
Live& live()
{
    static Live l;
    return l;
}
} // namespace

Transaction::Transaction() : owner_(std::this_thread::get_id())
{
    set_class_name(QStringLiteral("transaction"));
    Live& l = live();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.set.insert(this);
}

void Transaction::abandon_all()
{
    // A reader waiting for room in a row feed that this thread would drain never gives its
    // connection back otherwise.
    ReadStop::stop_all();
    // Only the calling thread's own: another thread's connection cannot be closed under it,
    // and ending the process drops it, uncommitted, all the same. Taken out of the set first:
    // a lent connection's borrower may make and end transactions of its own while we wait.
    QList<Transaction*> own;
    {
        Live& l = live();
        std::lock_guard<std::mutex> lock(l.mutex);
        for (Transaction* t : std::as_const(l.set))
            if (t->owner_ == std::this_thread::get_id())
                own.append(t);
    }
    for (Transaction* t : std::as_const(own))
        if (t->attachment_) {
            if (t->is_lent()) {
                // The borrower's call ends with the cancel; only then may the connection go.
                std::unique_lock<std::mutex> lock(t->lend_mutex_);
                while (!t->lend_back_.wait_for(lock, std::chrono::milliseconds(20), [t] { return t->work_done_; })) {
                    lock.unlock();
                    t->cancel_operation();
                    lock.lock();
                }
            }
            t->release(); // rolls back, then detaches
            t->connected_database_.clear();
        }
}

Transaction::~Transaction()
{
    {
        Live& l = live();
        std::lock_guard<std::mutex> lock(l.mutex);
        l.set.remove(this);
    }
    if (attachment_)
        disconnect();
    cache_.clear();
    std::lock_guard<std::mutex> lock(statements_mutex_);
    for (Statement* s : std::as_const(statements_))
        s->tr_ = nullptr;
}

void Transaction::set_result(int code, int db_code, const QString& text, std::int64_t rows)
{
    set_outcome({code, db_code, text, rows, {}, {}});
}

void Transaction::set_failure(FbStatus& status) { set_failure(status, TooLong()); }

void Transaction::set_failure(FbStatus& status, const TooLong& too_long)
{
    set_outcome({-1, status.code(), status.text(), 0, parts_of(status), too_long});
}

void Transaction::set_failure(int db_code, const QString& text, const QList<ErrorPart>& parts)
{
    set_outcome({-1, db_code, text, 0, parts, {}});
}

QList<Transaction::ErrorPart> Transaction::parts_of(FbStatus& status)
{
    // The vector: isc_arg_gds code, then its arguments, up to isc_arg_end.
    QList<ErrorPart> parts;
    const intptr_t* v = status.get()->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        switch (kind) {
        case isc_arg_gds: parts.append({long(*v++), {}, {}}); break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state: {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(*v++));
            if (kind != isc_arg_sql_state && !parts.isEmpty())
                parts.last().texts.append(text);
            break;
        }
        case isc_arg_cstring: {
            const auto length = qsizetype(*v++);
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(*v++), length);
            if (!parts.isEmpty())
                parts.last().texts.append(text);
            break;
        }
        case isc_arg_number:
            if (!parts.isEmpty())
                parts.last().numbers.append(static_cast<long long>(*v));
            ++v;
            break;
        default: ++v; break; // an operating-system code and the like: one argument
        }
    }
    return parts;
}

bool Transaction::is_lost_connection(const QList<ErrorPart>& parts)
{
    for (const ErrorPart& p : parts)
        for (long code : {isc_att_shutdown, isc_shutdown, isc_network_error, isc_net_read_err, isc_net_write_err,
                          isc_lost_db_connection, isc_conn_lost})
            if (p.code == code)
                return true;
    return false;
}

void Transaction::set_outcome(Outcome outcome)
{
    if (attachment_ && is_lost_connection(outcome.parts))
        lost_.store(true, std::memory_order_release);
    if (is_lent()) {
        std::lock_guard<std::mutex> guard(lend_mutex_);
        if (borrower_ == std::this_thread::get_id()) {
            lent_outcome_ = std::move(outcome);
            return;
        }
    }
    sql_code_ = outcome.code;
    sql_db_code_ = outcome.db_code;
    sql_err_text_ = std::move(outcome.text);
    sql_n_rows_ = outcome.rows;
    sql_err_parts_ = std::move(outcome.parts);
    sql_err_too_long_ = std::move(outcome.too_long);
}

int Transaction::connect()
{
    if (refused())
        return -1;
    if (attachment_)
        disconnect();
    QString path = database;
    QString user = user_id;
    QString password = db_pass;
    QString sql_role = role;
    const QString dsn = DataSources::dsn_of(dbparm);
    if (!dsn.isEmpty()) {
        const auto entry = DataSources::find(dsn);
        if (!entry) {
            set_result(-1, -902, QStringLiteral("No existe la fuente de datos \"%1\" en %2").arg(dsn, DataSources::file()));
            return -1;
        }
        path = entry->database;
        if (user.isEmpty())
            user = entry->user;
        if (password.isEmpty())
            password = entry->password;
        if (sql_role.isEmpty())
            sql_role = entry->role;
    }
    if (user.isEmpty())
        user = QStringLiteral("SYSDBA");
    if (path.isEmpty()) {
        set_result(-1, -902, QStringLiteral("La conexión no indica una base de datos"));
        return -1;
    }
    Status st;
    Firebird::IXpbBuilder* dpb = dpb_for(&st, user, password, sql_role);
    Firebird::IAttachment* att = FbClient::provider()->attachDatabase(
        &st, path.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    if (st.failed()) {
        set_failure(st);
        return -1;
    }
    attachment_ = att;
    lost_.store(false, std::memory_order_release);
    connected_database_ = path;
    connected_user_ = user;
    connected_password_ = password;
    connected_role_ = sql_role;
    if (!start()) {
        const Outcome failure{-1, sql_db_code_, sql_err_text_, 0, sql_err_parts_, sql_err_too_long_};
        release();
        set_outcome(failure);
        return -1;
    }
    set_result(0);
    return 0;
}

int Transaction::connect_like(const Transaction& other)
{
    // A lost connection still tells where it was: the server may be back.
    if (other.connected_database_.isEmpty()) {
        set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    dbms = other.dbms;
    dbparm.clear();
    database = other.connected_database_;
    user_id = other.connected_user_;
    db_pass = other.connected_password_;
    role = other.connected_role_;
    lock_timeout = other.lock_timeout;
    return connect();
}

bool Transaction::start()
{
    Status st;
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                                 static_cast<unsigned char>(read_only ? isc_tpb_read : isc_tpb_write),
                                 isc_tpb_wait, isc_tpb_lock_timeout, 4,
                                 static_cast<unsigned char>(lock_timeout & 0xff),
                                 static_cast<unsigned char>((lock_timeout >> 8) & 0xff), 0, 0};
    transaction_ = attachment_->startTransaction(&st, sizeof tpb, tpb);
    writes_.store(false, std::memory_order_release);
    if (st.failed()) {
        transaction_ = nullptr;
        set_failure(st);
        return false;
    }
    return true;
}

void Transaction::release()
{
    cache_.clear();
    {
        std::lock_guard<std::mutex> lock(statements_mutex_);
        for (Statement* s : std::as_const(statements_))
            s->release_all();
    }
    Status st;
    if (outer_) {
        // A snapshot under way: both end, neither commits.
        if (transaction_) {
            transaction_->rollback(&st);
            if (st.failed())
                transaction_->release();
        }
        transaction_ = outer_;
        outer_ = nullptr;
        st.reset();
    }
    if (transaction_) {
        transaction_->rollback(&st);
        if (st.failed())
            transaction_->release();
        transaction_ = nullptr;
    }
    if (attachment_) {
        Status st2;
        attachment_->detach(&st2);
        if (st2.failed())
            attachment_->release();
        attachment_ = nullptr;
    }
}

int Transaction::disconnect()
{
    if (refused())
        return -1;
    if (!attachment_) {
        set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    if (lost_.load(std::memory_order_acquire)) {
        // Nothing to commit on a connection that is gone: its handles only go.
        release();
        connected_database_.clear();
        set_result(0);
        return 0;
    }
    // Like the 4GL runtime, a disconnect commits the work in progress.
    close_cursors();
    Status st;
    if (transaction_) {
        transaction_->commit(&st);
        if (!st.failed())
            transaction_ = nullptr;
    }
    const bool failed = st.failed();
    if (failed)
        set_failure(st);
    release();
    connected_database_.clear();
    if (!failed)
        set_result(0);
    return failed ? -1 : 0;
}

int Transaction::commit() { return finish(true); }

int Transaction::rollback() { return finish(false); }

int Transaction::finish(bool commit)
{
    if (refused())
        return -1;
    if (outer_) {
        refuse(QStringLiteral("leyendo un reporte"));
        return -1;
    }
    // A ROLLBACK ends the unit of work of a connection that was lost, which the server had
    // already undone: the next one begins on a new attachment once the server is back. Never
    // before the caller gave up the old unit, or its later statements would commit alone.
    if (!commit && lost_.load(std::memory_order_acquire) && !connected_database_.isEmpty()) {
        // Tried beside the lost one, which stays until the new one is there: while the server
        // is away, every call still says the connection was lost.
        Transaction fresh;
        fresh.database = connected_database_;
        fresh.user_id = connected_user_;
        fresh.db_pass = connected_password_;
        fresh.role = connected_role_;
        fresh.lock_timeout = lock_timeout;
        fresh.read_only = read_only;
        if (fresh.connect() != 0) {
            set_failure(fresh.sql_db_code(), fresh.sql_err_text(), fresh.sql_err_parts());
            return -1;
        }
        release();
        attachment_ = std::exchange(fresh.attachment_, nullptr);
        transaction_ = std::exchange(fresh.transaction_, nullptr);
        lost_.store(false, std::memory_order_release);
        writes_.store(false, std::memory_order_release);
        set_result(0);
        return 0;
    }
    if (!transaction_) {
        set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    close_cursors();
    Status st;
    if (commit)
        transaction_->commit(&st);
    else
        transaction_->rollback(&st);
    if (st.failed()) {
        set_failure(st);
        return -1;
    }
    transaction_ = nullptr;
    // Like the 4GL runtime's, a transaction is always open: the next one begins at once.
    if (!start())
        return -1;
    set_result(0);
    return 0;
}

int Transaction::execute_immediate(const QString& sql)
{
    if (refused())
        return -1;
    if (!transaction_) {
        set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    // The statements this connection keeps prepared hold their tables: DDL on them would
    // answer "object in use". Dynamic SQL is rare, so they are simply prepared again later.
    cache_.clear();
    writes_.store(true, std::memory_order_release);
    Status st;
    attachment_->execute(&st, transaction_, 0, sql.toUtf8().constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr,
                         nullptr);
    if (st.failed()) {
        set_failure(st);
        return -1;
    }
    set_result(0);
    return 0;
}

void Transaction::close_cursors()
{
    std::lock_guard<std::mutex> lock(statements_mutex_);
    for (Statement* s : std::as_const(statements_))
        s->release_cursor();
}

bool Transaction::begin_snapshot()
{
    if (refused())
        return false;
    if (!transaction_) {
        set_result(-1, 0, QStringLiteral("No conectado"));
        return false;
    }
    if (outer_)
        return true;
    Status st;
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_concurrency, isc_tpb_read, isc_tpb_wait};
    Firebird::ITransaction* snapshot = attachment_->startTransaction(&st, sizeof tpb, tpb);
    if (st.failed()) {
        set_failure(st);
        return false;
    }
    outer_ = transaction_;
    transaction_ = snapshot;
    return true;
}

void Transaction::end_snapshot()
{
    if (!outer_)
        return;
    close_cursors();
    // Read only: committing and rolling back are alike; a commit that fails leaves nothing
    // to keep either.
    Status st;
    transaction_->commit(&st);
    if (st.failed()) {
        Status st2;
        transaction_->rollback(&st2);
        if (st2.failed())
            transaction_->release();
    }
    transaction_ = outer_;
    outer_ = nullptr;
}

bool Transaction::refused()
{
    if (!is_lent())
        return false;
    QString busy_with;
    {
        std::lock_guard<std::mutex> guard(lend_mutex_);
        if (borrower_ == std::this_thread::get_id())
            return false;
        busy_with = busy_with_;
    }
    refuse(busy_with.isEmpty() ? QStringLiteral("con otra tarea") : busy_with);
    return true;
}

void Transaction::refuse(const QString& busy_with)
{
    set_result(-1, -904,
               QStringLiteral("La conexión a la base de datos está ocupada %1: espere a que termine o cancélelo").arg(busy_with));
}

void Transaction::cancel_operation()
{
    if (!attachment_)
        return;
    // "Nothing to cancel" when the call has just ended: nothing to do then.
    Status st;
    attachment_->cancelOperation(&st, fb_cancel_raise);
}

bool Transaction::run_apart(const std::function<void()>& work, const std::function<bool()>& waiting,
                            const QString& busy_with)
{
    if (!waiting || is_lent()) {
        work(); // lent already: the work's calls are refused
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(lend_mutex_);
        work_done_ = false;
        lent_outcome_ = Outcome();
        busy_with_ = busy_with;
    }
    // Lent before the thread starts: no call of another thread slips in before the borrower's.
    lent_.store(true, std::memory_order_release);
    std::exception_ptr thrown;
    std::thread worker;
    try {
        worker = std::thread([this, &work, &thrown] {
            {
                std::lock_guard<std::mutex> guard(lend_mutex_);
                borrower_ = std::this_thread::get_id();
            }
            try {
                work();
            } catch (...) {
                thrown = std::current_exception(); // read once the thread is joined
            }
            std::lock_guard<std::mutex> guard(lend_mutex_);
            borrower_ = std::thread::id();
            work_done_ = true;
            lend_back_.notify_all();
        });
    } catch (...) {
        // No borrower will ever give it back: the connection is this thread's again, and
        // abandon_all does not wait for it.
        lent_.store(false, std::memory_order_release);
        throw;
    }
    bool cancelled = false;
    Outcome outcome;
    const auto wait_for_worker = [&] {
        std::unique_lock<std::mutex> lock(lend_mutex_);
        while (!lend_back_.wait_for(lock, std::chrono::milliseconds(20), [this] { return work_done_; })) {
            lock.unlock();
            if (!cancelled && !waiting())
                cancelled = true;
            // Again at each turn: a cancel that comes before the call is in the database is lost.
            if (cancelled)
                cancel_operation();
            lock.lock();
        }
        outcome = lent_outcome_;
    };
    try {
        wait_for_worker();
    } catch (...) {
        // What the wait ran threw: the query is cancelled and the thread joined before it goes on.
        cancelled = true;
        wait_for_worker();
        worker.join();
        lent_.store(false, std::memory_order_release);
        throw;
    }
    worker.join();
    lent_.store(false, std::memory_order_release);
    if (cancelled && attachment_) {
        // A cancel that came as the call ended would stop the next call: a ping takes it.
        Status st;
        attachment_->ping(&st);
    }
    set_outcome(std::move(outcome));
    if (thrown)
        std::rethrow_exception(thrown);
    return !cancelled;
}

Statement* Transaction::cached(const QString& sql)
{
    auto it = cache_.find(sql);
    if (it != cache_.end())
        return it->second.get();
    auto statement = std::make_unique<Statement>(*this, sql);
    if (!statement->is_prepared())
        return nullptr;
    // Embedded statements are a fixed set of texts; the bound only guards against a caller
    // that builds texts at run time.
    if (cache_.size() >= 256)
        cache_.clear();
    return cache_.emplace(sql, std::move(statement)).first->second.get();
}

int Transaction::execute(const QString& sql, const Args& in)
{
    if (refused())
        return -1;
    if (!transaction_) {
        set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    Statement* s = cached(sql);
    return s ? s->execute(in) : -1;
}

int Transaction::select_into(const QString& sql, const Args& in, IntoList into)
{
    if (refused())
        return -1;
    if (!transaction_) {
        set_result(-1, 0, QStringLiteral("No conectado"));
        return -1;
    }
    Statement* s = cached(sql);
    return s ? s->execute(in, into) : -1;
}

bool Transaction::create_database(const QString& path, QString* error, const QString& user, const QString& password)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("El archivo %1 ya existe").arg(path);
        return false;
    }
    Status st;
    Firebird::IXpbBuilder* dpb = dpb_for(&st, user, password, {});
    dpb->insertInt(&st, isc_dpb_page_size, 16384);
    dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    Firebird::IAttachment* att = FbClient::provider()->createDatabase(
        &st, path.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    if (st.failed()) {
        if (error)
            *error = st.text();
        return false;
    }
    Status st2;
    att->detach(&st2);
    if (st2.failed())
        att->release();
    return true;
}

} // namespace rt
