#include "dw/DwRetriever.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowSource.h"
#include "dw/DwRowWriter.h"
#include "dw/RowFeed.h"
#include "core/Log.h"
#include "threads/ReadStop.h"

#include <QElapsedTimer>

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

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

// One retrieve under way: what its steps share. The reader's thread writes rc and broke; the
// waiting thread reads them once the reader has ended.
struct Read {
    Read(DwBuffer& d, Transaction& t, const Args& a, const std::function<bool(int)>& p, bool report)
        : data(d), def(d.definition()), tr(t), arguments(a), progress(p),
          snapshot((report || t.read_only) && !t.in_snapshot())
    {
    }
    DwBuffer& data;
    const DwDefinition& def;
    Transaction& tr;
    const Args& arguments;
    const std::function<bool(int rows)>& progress;
    // A report reads every row from one committed state, however many statements its reader
    // runs and whichever connection it reads on (a read-only one is a report's own), and lets
    // it go as soon as the rows are read. A snapshot the caller began (to fill a table the
    // rows are read from) is the caller's to end.
    const bool snapshot;
    QString sql;
    Args values;
    std::optional<Statement> st; // the cursor on the SELECT, unless the definition's own reader reads
    // The read's one stop: the cancel, the window's close and abandon_all set it, and every
    // thread the read uses (the reader's helpers too) ends its waits with it.
    ReadStop stop;
    int rc = -1;            // the reader's outcome: 100 once every row was read
    QString broke;          // what the reader threw, for the log and the user
    bool refused = false;   // the progress cancelled
    bool misshapen = false; // a reader's row of the wrong width
};

int fail(Read& r, DwSqlError* error, int code, const QString& text)
{
    r.data.reset();
    *error = DwSqlError{code, text, r.sql.isEmpty() ? r.def.select : r.sql, DwBufferKind::Primary, 0};
    return -1;
}

void close(Read& r)
{
    if (r.st && r.st->is_open())
        r.st->close();
}

int cancelled(Read& r, DwSqlError* error)
{
    close(r);
    fail(r, error, 0, QStringLiteral("Recuperación cancelada"));
    error->cancelled = true;
    return -1;
}

// The SELECT with its arguments bound and, unless the definition's own reader reads the rows,
// prepared and matched to the columns: 0, or -1 with `error`.
int prepare(Read& r, DwSqlError* error)
{
    if (r.def.select.trimmed().isEmpty())
        return fail(r, error, -1, QStringLiteral("El objeto DataWindow no tiene consulta"));
    QString problem;
    if (!DwRetriever::bind_arguments(r.def, r.arguments, &r.sql, &r.values, &problem))
        return fail(r, error, -1, QStringLiteral("No se puede recuperar: ") + problem);
    if (r.def.row_source)
        return 0;
    r.st.emplace(r.tr, r.sql);
    if (!r.st->is_prepared())
        return fail(r, error, r.tr.sql_db_code(), r.tr.sql_err_text());
    if (r.st->columns().size() != r.def.column_count())
        return fail(r, error, -1,
                    QStringLiteral("La consulta devuelve %1 columnas y el objeto DataWindow tiene %2")
                        .arg(r.st->columns().size())
                        .arg(r.def.column_count()));
    return 0;
}

// Every item in its column's type, gathered in column form on the reading thread; a value the
// column cannot take stays as it came. 100 once every row was read.
int read_all(Read& r, DwRowWriter& out)
{
    if (r.def.row_source)
        return r.def.row_source->write(r.tr, r.def, r.arguments, out);
    int rc = r.st->open(r.values);
    QList<Value> row;
    while (rc == 0 && (rc = r.st->fetch(row)) == 0) {
        for (const Value& v : std::as_const(row))
            out.value(v);
        if (!out.row())
            break;
    }
    return rc;
}

// Runs a step of the reader, keeping the first thing a step threw for the log and the user:
// nothing the reader does leaves it as an exception.
template <typename Step>
void guarded(Read& r, const Step& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        if (r.broke.isEmpty())
            r.broke = QString::fromLocal8Bit(e.what());
    } catch (...) {
        if (r.broke.isEmpty())
            r.broke = QStringLiteral("excepción desconocida");
    }
}

// The reader's whole work, on whichever thread it reads: the rows read (in the snapshot) and
// handed over, then `feed`, when the rows go through one, told that the reader has ended.
void read_rows(Read& r, DwRowWriter& out, RowFeed* feed)
{
    const ReadStop::Current current(&r.stop);
    guarded(r, [&] {
        if (!r.snapshot || r.tr.begin_snapshot())
            r.rc = read_all(r, out);
    });
    // As soon as the last row is read: the window may take long to take them all.
    if (r.snapshot)
        r.tr.end_snapshot();
    guarded(r, [&] {
        if (r.broke.isEmpty() && !out.misshapen())
            out.flush();
    });
    if (feed)
        guarded(r, [&] { feed->finish(); });
}

// Rows of a block go into the buffer on the buffer's thread, then the progress hears of each;
// false when it cancels (the rows are then all let go).
bool take(Read& r, const DwRowWriter::Block& block, int first, int count)
{
    const int before = r.data.row_count();
    r.data.append_retrieved(block.columns, first, count);
    if (r.progress)
        for (int k = 1; k <= count; ++k)
            if (!r.progress(before + k))
                return false;
    return true;
}

// The rows read and taken on this thread.
void read_here(Read& r)
{
    DwRowWriter out(r.data, [&](DwRowWriter::Block&& block) {
        r.refused = !take(r, block, 0, block.rows);
        return !r.refused;
    });
    read_rows(r, out, nullptr);
    r.misshapen = out.misshapen();
}

// The query opened and read on a thread of its own (the database may sort the whole result
// before the first row), in batches this thread takes between calls of `waiting`: the first
// rows show while the rest arrive, and a cancel reaches the database. False when `waiting`
// cancelled the read.
bool read_apart(Read& r, const std::function<bool()>& waiting)
{
    RowFeed feed(r.stop);
    const RowFeed::Take take_rows = [&](const DwRowWriter::Block& block, int first, int count) {
        return take(r, block, first, count);
    };
    // Turns of taking rows and answering the events, while rows wait and for about `busy_ms`
    // (one turn at least): the reader's thread is only waited for when the program keeps up
    // with it. False when cancelled.
    const auto turns = [&](int busy_ms) {
        QElapsedTimer clock;
        clock.start();
        do {
            if (!feed.drain(take_rows, k_drain_ms)) {
                r.refused = true;
                return false;
            }
            bool go_on = false;
            try {
                go_on = waiting();
            } catch (...) {
                r.stop.stop();
                feed.stop();
                throw;
            }
            if (!go_on) {
                r.stop.stop();
                feed.stop();
                return false;
            }
            if (!feed.pending())
                feed.wait_for_rows(k_rows_wait_ms);
        } while (clock.elapsed() < busy_ms && feed.pending());
        return true;
    };
    DwRowWriter out(
        r.data, [&](DwRowWriter::Block&& block) { return feed.put(std::move(block)); }, [&] { return feed.idle(); });
    bool started = false;
    bool waited = false;
    try {
        waited = r.tr.run_apart(
            [&] {
                started = true;
                read_rows(r, out, &feed);
            },
            [&] { return turns(feed.pending() ? k_busy_ms : 0); }, QStringLiteral("leyendo un reporte"));
    } catch (const std::system_error& e) {
        if (started)
            throw; // the wait threw it, once the reader had ended
        r.broke = QString::fromLocal8Bit(e.what()); // no thread to read on: nothing was read
        return true;
    }
    r.misshapen = out.misshapen();
    if (!waited && !r.refused)
        return false;
    // What the reader left is taken in turns as well: a whole batch at once stalls the program.
    while (!r.refused && feed.pending())
        if (!turns(0))
            r.refused = true;
    return true;
}

// The rows read, or -1 with `error` saying why not.
int outcome(Read& r, DwSqlError* error)
{
    if (!r.broke.isEmpty()) {
        log_error(QStringLiteral("La lectura de «%1» falló: %2").arg(r.def.name, r.broke));
        close(r);
        return fail(r, error, -1,
                    QStringLiteral("El reporte no se pudo leer por una falla interna del programa (%1). "
                                   "Se anotó en el registro; intente de nuevo.")
                        .arg(r.broke));
    }
    if (r.refused)
        return cancelled(r, error);
    if (r.misshapen)
        return fail(r, error, -1,
                    QStringLiteral("Una fila no tiene las %1 columnas del objeto DataWindow").arg(r.def.column_count()));
    if (r.rc != 100) {
        const int code = r.tr.sql_db_code();
        const QString text = r.tr.sql_err_text();
        close(r);
        return fail(r, error, code, text);
    }
    return r.data.row_count();
}

} // namespace

DwRetriever::Waiting::Waiting(std::function<bool()> waiting) : waiting_(std::move(waiting)), outer_(current_waiting)
{
    current_waiting = this;
}

DwRetriever::Waiting::~Waiting() { current_waiting = outer_; }

int DwRetriever::retrieve(DwBuffer& data, Transaction& tr, const Args& arguments, DwSqlError* error,
                          const std::function<bool(int rows)>& progress, bool report)
{
    data.reset();
    Read r(data, tr, arguments, progress, report);
    if (prepare(r, error) < 0)
        return -1;
    const std::function<bool()> waiting = current_waiting ? current_waiting->waiting_ : std::function<bool()>();
    if (!waiting)
        read_here(r);
    else if (!read_apart(r, waiting))
        return cancelled(r, error);
    return outcome(r, error);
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
