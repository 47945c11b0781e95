#include "dw/DwRetriever.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowSource.h"
#include "dw/DwRowWriter.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace rt {

namespace {

bool is_name_char(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Copies a quoted part or a comment that starts at `i` and answers where it ends; -1 when the
// text at `i` starts neither.
int skip_literal(const QString& sql, int i)
{
    const int n = int(sql.size());
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"') {
        int j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) { // doubled quote inside
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        const int end = int(sql.indexOf(u'\n', i));
        return end < 0 ? n : end;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
        return end < 0 ? n : end + 2;
    }
    return -1;
}

// Where the body of an EXECUTE BLOCK begins: after its list of input parameters, the only
// place its retrieval arguments may stand. -1 for any other statement.
int block_body(const QString& sql)
{
    const int n = int(sql.size());
    int i = 0;
    const auto blanks = [&] {
        for (;;) {
            while (i < n && sql[i].isSpace())
                ++i;
            const int end = i < n ? skip_literal(sql, i) : -1;
            if (end < 0 || sql[i] == u'\'' || sql[i] == u'"')
                return;
            i = end; // a comment
        }
    };
    const auto word = [&](QLatin1String w) {
        blanks();
        if (QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0 ||
            (i + w.size() < n && is_name_char(sql[i + w.size()])))
            return false;
        i += int(w.size());
        return true;
    };
    if (!word(QLatin1String("EXECUTE")) || !word(QLatin1String("BLOCK")))
        return -1;
    blanks();
    if (i >= n || sql[i] != u'(')
        return i;
    int depth = 0;
    while (i < n) {
        const int end = skip_literal(sql, i);
        if (end >= 0) {
            i = end;
            continue;
        }
        if (sql[i] == u'(')
            ++depth;
        else if (sql[i] == u')' && --depth == 0)
            return i + 1;
        ++i;
    }
    return n;
}

DwColumn::Kind kind_of(const Statement::Column& c, int* length, int* scale)
{
    *length = 0;
    *scale = 0;
    switch (c.type) {
    case Value::Type::String: *length = int(c.length); return DwColumn::Kind::Char;
    case Value::Type::Decimal: *scale = -c.scale; return DwColumn::Kind::Decimal;
    case Value::Type::Int: return DwColumn::Kind::Int;
    case Value::Type::Long: return DwColumn::Kind::Long;
    case Value::Type::LongLong: return DwColumn::Kind::Decimal; // BIGINT: wider than long
    case Value::Type::Double: return DwColumn::Kind::Number;
    case Value::Type::Date: return DwColumn::Kind::Date;
    case Value::Type::Time: return DwColumn::Kind::Time;
    case Value::Type::DateTime: return DwColumn::Kind::DateTime;
    case Value::Type::Boolean: return DwColumn::Kind::Long;
    default: *length = 255; return DwColumn::Kind::Char;
    }
}

} // namespace

bool DwRetriever::bind_arguments(const DwDefinition& def, const Args& arguments, QString* sql, Args* values,
                                 QString* error)
{
    const QString& text = def.select;
    QString out;
    out.reserve(text.size());
    values->clear();
    const int n = int(text.size());
    const int body = block_body(text);
    for (int i = 0; i < n;) {
        if (i == body) { // the block's own :variables go to the database as they stand
            out += QStringView(text).mid(i);
            break;
        }
        const int end = skip_literal(text, i);
        if (end >= 0) {
            out += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        if (text[i] == u':' && i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && is_name_char(text[j]))
                ++j;
            const QStringView name = QStringView(text).mid(i + 1, j - i - 1);
            int k = 0;
            while (k < def.arguments.size() && name.compare(def.arguments[k].name, Qt::CaseInsensitive) != 0)
                ++k;
            if (k == def.arguments.size()) {
                *error = QStringLiteral("la consulta usa :%1, que no es un argumento").arg(name);
                return false;
            }
            if (k >= arguments.size()) {
                *error = QStringLiteral("falta el argumento «%1»").arg(def.arguments[k].name);
                return false;
            }
            out += u'?';
            values->append(arguments[k]);
            i = j;
            continue;
        }
        out += text[i++];
    }
    *sql = out;
    return true;
}

namespace {
thread_local DwRetriever::Waiting* current_waiting = nullptr;

// The rows the waiting thread takes into the buffer at one turn before it answers its events.
constexpr int k_drain_ms = 10;
// How long the waiting thread goes on taking rows while they wait before it looks whether the
// reader has ended.
constexpr int k_busy_ms = 250;
// How long the waiting thread waits for the reader's next rows before it answers its events
// again: it is woken as soon as rows come.
constexpr int k_rows_wait_ms = 10;

// Blocks of rows handed from the thread that reads them to the one that keeps them. The
// reader waits while a batch's worth of rows is waiting, so memory stays bounded when the
// taker is slower.
class Feed {
public:
    using Take = std::function<bool(const DwRowWriter::Block&, int)>;

    // False once the taker has stopped.
    bool put(DwRowWriter::Block&& block)
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            room_.wait(lock, [this] { return stopped_ || waiting_rows_ < k_batch; });
            if (stopped_)
                return false;
            waiting_rows_ += size_t(block.rows);
            blocks_.push_back(std::move(block));
            waiting_.store(waiting_rows_, std::memory_order_relaxed);
        }
        rows_.notify_one();
        return true;
    }
    // The reader has ended: a taker waiting for rows stops waiting.
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        rows_.notify_all();
    }
    // Waits up to `ms` while no rows wait and the reader goes on. Without this the taker would
    // only look again at its next turn, while the reader, its batch full, waits for it.
    void wait_for_rows(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        rows_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_ || stopped_ || !blocks_.empty(); });
    }
    // Whether the taker has no rows waiting: the reader then hands over what it holds.
    bool idle() const { return waiting_.load(std::memory_order_relaxed) == 0; }
    // Hands rows to `take` for about `budget_ms` (all when negative), those already taken
    // first; false (and the reader stops) when it refuses one.
    bool drain(const Take& take, int budget_ms)
    {
        QElapsedTimer clock;
        clock.start();
        int handed = 0;
        for (;;) {
            if (next_block_ == taken_.size()) {
                taken_.clear();
                next_block_ = 0;
                next_row_ = 0;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    taken_.swap(blocks_);
                    waiting_rows_ = 0;
                    waiting_.store(0, std::memory_order_relaxed);
                }
                room_.notify_all();
                if (taken_.empty())
                    return true;
            }
            try {
                while (next_block_ < taken_.size()) {
                    const DwRowWriter::Block& block = taken_[next_block_];
                    while (next_row_ < block.rows) {
                        if (!take(block, next_row_++)) {
                            stop();
                            return false;
                        }
                        if (budget_ms >= 0 && (++handed & 255) == 0 && clock.elapsed() >= budget_ms)
                            return true;
                    }
                    ++next_block_;
                    next_row_ = 0;
                }
            } catch (...) {
                stop();
                throw;
            }
        }
    }
    // Whether rows wait to be taken.
    bool pending()
    {
        if (next_block_ < taken_.size())
            return true;
        std::lock_guard<std::mutex> lock(mutex_);
        return !blocks_.empty();
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        room_.notify_all();
    }

private:
    // Rows: the taker takes them while they wait, so this only covers its events and paints.
    static constexpr size_t k_batch = 16384;
    std::atomic<size_t> waiting_ = 0; // waiting_rows_, read without the lock
    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable rows_;
    std::vector<DwRowWriter::Block> blocks_;
    size_t waiting_rows_ = 0;
    bool stopped_ = false;
    bool finished_ = false;
    // The taker's side: blocks taken from the reader, handed on up to next_block_, next_row_.
    std::vector<DwRowWriter::Block> taken_;
    size_t next_block_ = 0;
    int next_row_ = 0;
};
} // namespace

DwRetriever::Waiting::Waiting(std::function<bool()> waiting) : waiting_(std::move(waiting)), outer_(current_waiting)
{
    current_waiting = this;
}

DwRetriever::Waiting::~Waiting() { current_waiting = outer_; }

int DwRetriever::retrieve(DwBuffer& data, Transaction& tr, const Args& arguments, DwSqlError* error,
                          const std::function<bool(int rows)>& progress)
{
    data.reset();
    const DwDefinition& def = data.definition();
    QString sql;
    Args values;
    QString problem;
    auto fail = [&](int code, const QString& text) {
        data.reset();
        *error = DwSqlError{code, text, sql.isEmpty() ? def.select : sql, DwBufferKind::Primary, 0};
        return -1;
    };
    auto cancelled = [&] {
        fail(0, QStringLiteral("Recuperación cancelada"));
        error->cancelled = true;
        return -1;
    };
    if (def.select.trimmed().isEmpty())
        return fail(-1, QStringLiteral("El objeto DataWindow no tiene consulta"));
    if (!bind_arguments(def, arguments, &sql, &values, &problem))
        return fail(-1, QStringLiteral("No se puede recuperar: ") + problem);

    // The definition's own reader, or a cursor on its SELECT.
    std::optional<Statement> st;
    if (!def.row_source) {
        st.emplace(tr, sql);
        if (!st->is_prepared())
            return fail(tr.sql_db_code(), tr.sql_err_text());
        if (st->columns().size() != def.column_count())
            return fail(-1, QStringLiteral("La consulta devuelve %1 columnas y el objeto DataWindow tiene %2")
                                .arg(st->columns().size())
                                .arg(def.column_count()));
    }
    // Every item in its column's type, gathered in column form on the reading thread; a
    // value the column cannot take stays as it came.
    const auto read_rows = [&](DwRowWriter& out) {
        if (def.row_source)
            return def.row_source->write(tr, def, arguments, out);
        int r = st->open(values);
        QList<Value> row;
        while (r == 0 && (r = st->fetch(row)) == 0) {
            for (const Value& v : std::as_const(row))
                out.value(v);
            if (!out.row())
                break;
        }
        return r;
    };
    const auto close = [&] {
        if (st && st->is_open())
            st->close();
    };
    // Rows go into the buffer on this thread; false when the progress cancels.
    const auto take = [&](const DwRowWriter::Block& block, int i) {
        data.append_retrieved(block.columns, i);
        return !progress || progress(data.row_count());
    };
    const std::function<bool()> outer = current_waiting ? current_waiting->waiting_ : std::function<bool()>();
    int rc = -1;
    bool refused = false; // the progress cancelled
    bool misshapen = false; // a reader's row of the wrong width
    if (!outer) {
        DwRowWriter out(data, [&](DwRowWriter::Block&& block) {
            for (int i = 0; i < block.rows && !refused; ++i)
                refused = !take(block, i);
            return !refused;
        });
        rc = read_rows(out);
        if (!refused && !out.misshapen())
            out.flush();
        misshapen = out.misshapen();
    } else {
        // The query is opened and read on a thread of its own (the database may sort the whole
        // result before the first row), in batches this thread takes between its events: the
        // first rows show while the rest arrive, and a cancel reaches the database.
        Feed feed;
        // Turns of taking rows and answering the events, while rows wait and for about
        // `busy_ms` (one turn at least): the reader's thread is only waited for when the
        // program keeps up with it. False when cancelled.
        const auto turns = [&](int busy_ms) {
            QElapsedTimer clock;
            clock.start();
            do {
                if (!feed.drain(take, k_drain_ms)) {
                    refused = true;
                    return false;
                }
                bool go_on = false;
                try {
                    go_on = outer();
                } catch (...) {
                    feed.stop();
                    throw;
                }
                if (!go_on) {
                    feed.stop();
                    return false;
                }
                if (!feed.pending())
                    feed.wait_for_rows(k_rows_wait_ms);
            } while (clock.elapsed() < busy_ms && feed.pending());
            return true;
        };
        DwRowWriter out(
            data, [&](DwRowWriter::Block&& block) { return feed.put(std::move(block)); }, [&] { return feed.idle(); });
        const bool waited = tr.run_apart(
            [&] {
                rc = read_rows(out);
                if (!out.misshapen())
                    out.flush();
                feed.finish();
            },
            [&] { return turns(feed.pending() ? k_busy_ms : 0); });
        misshapen = out.misshapen();
        if (!waited && !refused) {
            close();
            return cancelled();
        }
        // What the reader left is taken in turns as well: a whole batch at once stalls the
        // program.
        while (!refused && feed.pending())
            if (!turns(0))
                refused = true;
    }
    if (refused) {
        close();
        return cancelled();
    }
    if (misshapen)
        return fail(-1, QStringLiteral("Una fila no tiene las %1 columnas del objeto DataWindow").arg(def.column_count()));
    if (rc != 100) {
        const int code = tr.sql_db_code();
        const QString text = tr.sql_err_text();
        close();
        return fail(code, text);
    }
    return data.row_count();
}

std::shared_ptr<DwDefinition> DwRetriever::syntax_from_sql(Transaction& tr, const QString& select, QString* error)
{
    Statement st(tr, select);
    if (!st.is_prepared()) {
        *error = tr.sql_err_text();
        return {};
    }
    if (!st.returns_rows()) {
        *error = QStringLiteral("La sentencia no es una consulta: no devuelve filas");
        return {};
    }
    QList<DwDefinition::SourceColumn> columns;
    for (const Statement::Column& c : st.columns()) {
        DwDefinition::SourceColumn s;
        s.name = c.name;
        s.table = c.relation;
        s.field = c.name;
        s.kind = kind_of(c, &s.length, &s.scale);
        columns.append(s);
    }
    return DwDefinition::from_columns(select, columns);
}

} // namespace rt
