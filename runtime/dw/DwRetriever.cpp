#include "dw/DwRetriever.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowSource.h"
#include "dw/DwRowWriter.h"
#include "core/Log.h"
#include "threads/ReadStop.h"
#include "threads/RowFeed.h"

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
    const auto read_all = [&](DwRowWriter& out) {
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
    // The read's one stop: the cancel, the window's close and abandon_all set it, and every
    // thread the read uses (the reader's helpers too) ends its waits with it.
    ReadStop stop;
    // A report's own connection reads every row from one committed state, however many
    // statements its reader runs, and lets it go as soon as the rows are read. A snapshot
    // the caller began (to fill a table the rows are read from) is the caller's to end.
    const bool snapshot = tr.read_only && !tr.in_snapshot();
    QString broke; // what the reader threw, for the log and the user
    const auto read_rows = [&](DwRowWriter& out) {
        const ReadStop::Current current(&stop);
        if (snapshot && !tr.begin_snapshot())
            return -1;
        int r = -1;
        try {
            r = read_all(out);
        } catch (const std::exception& e) {
            broke = QString::fromLocal8Bit(e.what());
        } catch (...) {
            broke = QStringLiteral("excepción desconocida");
        }
        if (snapshot)
            tr.end_snapshot();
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
        RowFeed feed(stop);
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
                    stop.stop();
                    feed.stop();
                    throw;
                }
                if (!go_on) {
                    stop.stop();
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
    if (!broke.isEmpty()) {
        log_error(QStringLiteral("La lectura de «%1» falló: %2").arg(def.name, broke));
        close();
        return fail(-1, QStringLiteral("El reporte no se pudo leer por una falla interna del programa (%1). "
                                       "Se anotó en el registro; intente de nuevo.")
                            .arg(broke));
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
