// Filter, two-key sort and find over 100,000 rows retrieved into a DataWindow buffer from a
// temporary embedded database, each timed against a hand-written loop over the same values in
// plain C++, in the same run. Prints the ratios (goal: at most 3 for filter and sort).

#include "db/FirebirdEnvironment.h"
#include "db/Transaction.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwRetriever.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using rt::Decimal;
using rt::Value;

namespace {

// Generates movements, stores them in a temporary Firebird database and retrieves them into a
// DwBuffer, while the same vector stays in memory for the plain loops. best_ms times both sides of
// each operation. The steps in main share that one buffer, so each must undo its filter or order
// before the next begins. The exit code is 0 only if both sides agree on the rows kept, the first
// and last sorted rows and the row found.
constexpr int kRows = 100000;
constexpr int kRounds = 15;

// The columns stand in the order of the SELECT list. ORDER BY id makes buffer row r correspond to
// rows[r - 1].
const char* kDefinition = R"json({
  "name": "d_bench_movimientos",
  "table": { "select": "SELECT id, cuenta, fecha, debe, haber, nivel, descripcion FROM movimientos ORDER BY id" },
  "columns": [
    { "name": "id", "type": "long" },
    { "name": "cuenta", "type": "char(20)" },
    { "name": "fecha", "type": "date" },
    { "name": "debe", "type": "decimal(2)" },
    { "name": "haber", "type": "decimal(2)" },
    { "name": "nivel", "type": "long" },
    { "name": "descripcion", "type": "char(60)" }
  ]
})json";

// Uses the same Decimal, QString and QDate types that are bound to the database, so the plain
// loops compare real values and not simplified ones.
struct Movimiento {
    int id;
    QString cuenta;
    QDate fecha;
    Decimal debe;
    Decimal haber;
    int nivel;
    QString descripcion;
};

std::vector<Movimiento> generate()
{
    // The fixed seed repeats the same rows on every run with a given standard library.
    std::mt19937 rng(20240315);
    std::uniform_int_distribution<int> account(0, 499), day(0, 365), cents(0, 1000000), level(1, 5);
    std::vector<Movimiento> out;
    out.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // Becomes one of 500 four-digit codes: 237 gives 1 + 2 and 37 + 100, that is "3137". With
        // about 200 rows per account, the date key has real work to do.
        const int a = account(rng);
        const bool debit = rng() % 2 == 0;
        const Decimal amount = Decimal::from_scaled(cents(rng), 2);
        const Decimal zero = Decimal::from_scaled(0, 2); // NUMERIC(18,2) comes back with two decimals
        out.push_back({i + 1, QStringLiteral("%1%2").arg(1 + a / 100).arg(a % 100 + 100), QDate(2024, 1, 1).addDays(day(rng)),
                       debit ? amount : zero, debit ? zero : amount, level(rng),
                       QStringLiteral("Documento %1").arg(i + 1)});
    }
    return out;
}

// The best of several rounds, in milliseconds; `prepare` runs untimed before each round.
double best_ms(const std::function<void()>& prepare, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        // The fastest round is the one least disturbed by other load on the machine.
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

void report(const char* what, double ours, double plain)
{
    // The ratio is DataWindow time over C++ time, so above 1 the DataWindow is slower.
    std::printf("%-28s DataWindow %8.2f ms   C++ %8.2f ms   razón %5.2f\n", what, ours, plain, ours / plain);
}

// A temporary database holding the rows, so the buffer is filled by a real retrieve.
bool store(rt::Transaction& tr, const QString& folder, const std::vector<Movimiento>& rows, QString* error)
{
    const QString path = QDir(folder).filePath(QStringLiteral("bench.fdb"));
    if (!rt::Transaction::create_database(path, error))
        return false;
    tr.database = path;
    // The chain stops at the first step that fails, so the error text belongs to that step. The
    // table is committed before the inserts because Firebird does not let a transaction use a
    // table it has just created.
    if (tr.connect() != 0 ||
        tr.execute_immediate(QStringLiteral("CREATE TABLE movimientos (id INTEGER NOT NULL PRIMARY KEY, "
                                            "cuenta VARCHAR(20), fecha DATE, debe NUMERIC(18,2), haber NUMERIC(18,2), "
                                            "nivel INTEGER, descripcion VARCHAR(60))")) != 0 ||
        tr.commit() != 0) {
        *error = tr.sql_err_text();
        return false;
    }
    // Names no columns, so the seven values must follow the order of CREATE TABLE.
    const QString insert = QStringLiteral("INSERT INTO movimientos VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const Movimiento& m : rows) {
        if (tr.execute(insert, {m.id, m.cuenta, m.fecha, m.debe, m.haber, m.nivel, m.descripcion}) != 0) {
            *error = tr.sql_err_text();
            return false;
        }
    }
    if (tr.commit() != 0) {
        *error = tr.sql_err_text();
        return false;
    }
    return true;
}

} // namespace

int main()
{
    QString error;
    QTemporaryDir dir;
    if (!dir.isValid() || !rt::FirebirdEnvironment::prepare(dir.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    auto def = rt::DwDefinition::from_json(kDefinition, &error);
    if (!def) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const std::vector<Movimiento> rows = generate();
    rt::Transaction tr;
    if (!store(tr, dir.path(), rows, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    rt::DwBuffer data(def);
    QElapsedTimer retrieve_time;
    retrieve_time.start();
    rt::DwSqlError failure;
    // Any count other than kRows ends the run, since the later comparisons assume a full buffer.
    if (rt::DwRetriever::retrieve(data, tr, {}, &failure) != kRows) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.text));
        return 1;
    }
    std::printf("%d filas recuperadas en %.0f ms\n", data.row_count(), double(retrieve_time.nsecsElapsed()) / 1e6);

    // Filter: debits over 5,000 on level-3 accounts.
    const Decimal limit(5000);
    size_t kept_plain = 0;
    const double filter_ours = best_ms(
        [&] {
            // Undoes the previous round: the filter is cleared before the sort, so that the rows
            // it had hidden are put in order too.
            data.set_filter(QString());
            data.filter();
            data.set_sort(QStringLiteral("id A")); // rows back in the order they were retrieved
            data.sort();
        },
        [&] {
            data.set_filter(QStringLiteral("debe > 5000 and nivel = 3"));
            data.filter();
        });
    // best_ms ends on a work call, not a prepare, so the buffer is still filtered here.
    const int kept = data.row_count();
    const double filter_plain = best_ms([] {}, [&] {
        // Rejected rows are collected as well, because the buffer also has to keep the rows it
        // hides.
        std::vector<const Movimiento*> shown, hidden;
        shown.reserve(rows.size());
        for (const Movimiento& m : rows)
            (m.debe > limit && m.nivel == 3 ? shown : hidden).push_back(&m);
        kept_plain = shown.size();
    });
    // The sort must cover all 100,000 rows, not just those that passed.
    data.set_filter(QString());
    data.filter();

    // Sort: account ascending, date descending.
    std::vector<Movimiento> plain_rows;
    const double sort_ours = best_ms(
        [&] {
            // Without this, every round after the first would sort rows that are already in order.
            data.set_sort(QStringLiteral("id A"));
            data.sort();
        },
        [&] {
            data.set_sort(QStringLiteral("cuenta A, fecha D"));
            data.sort();
        });
    // The work moves the strings out of plain_rows and leaves it sorted, so each round needs a
    // fresh, untimed copy.
    const double sort_plain = best_ms([&] { plain_rows = rows; }, [&] {
        // Sorts indices and then moves each row once, which spares swapping whole structs. The
        // stable sort leaves rows with equal account and date in id order.
        std::vector<int> order(plain_rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = QString::compare(plain_rows[size_t(a)].cuenta, plain_rows[size_t(b)].cuenta);
            if (c != 0)
                return c < 0;
            return plain_rows[size_t(a)].fecha > plain_rows[size_t(b)].fecha;
        });
        std::vector<Movimiento> sorted;
        sorted.reserve(plain_rows.size());
        for (int i : order)
            sorted.push_back(std::move(plain_rows[size_t(i)]));
        plain_rows = std::move(sorted);
    });
    // Buffer rows count from 1, so row kRows is matched with back(). Only the two ends are
    // compared.
    const bool same_order = data.item(1, u"id").to_int64() == std::int64_t(plain_rows.front().id) &&
                            data.item(kRows, u"id").to_int64() == std::int64_t(plain_rows.back().id);
    // Back to id order, so that the row number found can be compared with a position in rows.
    data.set_sort(QStringLiteral("id A"));
    data.sort();

    // Find: one document near the end, searched from the first row.
    const QString target = rows[kRows - 10].descripcion;
    int found = 0;
    const double find_ours = best_ms([] {}, [&] {
        found = data.find(QStringLiteral("descripcion = '%1' and debe >= 0").arg(target), 1, kRows);
    });
    int found_plain = 0;
    const Decimal zero(0);
    const double find_plain = best_ms([] {}, [&] {
        found_plain = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].descripcion == target && rows[i].debe >= zero) {
                // Counts from 1 like the buffer, which leaves 0 to mean not found.
                found_plain = int(i) + 1;
                break;
            }
    });

    report("filtro (debe, nivel)", filter_ours, filter_plain);
    report("orden (cuenta A, fecha D)", sort_ours, sort_plain);
    report("búsqueda (texto, debe)", find_ours, find_plain);
    std::printf("filas que pasan el filtro: %d (C++ %zu); mismo orden: %s; fila hallada %d (C++ %d)\n", kept,
                kept_plain, same_order ? "sí" : "no", found, found_plain);
    // The ratios do not affect the exit code; missing the speed goal only shows in the printed
    // lines.
    return same_order && found == found_plain && size_t(kept) == kept_plain ? 0 : 1;
}
