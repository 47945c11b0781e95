// Rows written item by item on a reading thread and handed over in column form must land in
// the buffer exactly as the same values appended one row at a time would: each item in its
// column's type, across blocks whose forms differ, with texts numbered in the buffer's pools.
#include "CompactRowsDefinition.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowWriter.h"
#include "dw/DwStringPool.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <atomic>
#include <functional>
#include <thread>

using rt::Decimal;
using rt::DwBuffer;
using rt::DwRowWriter;
using rt::Value;

namespace {

constexpr int kColumns = 7;

std::shared_ptr<rt::DwDefinition> definition() { return compact_rows_definition(); }

// A writer whose blocks of `most` rows go straight into `data`.
DwRowWriter writer_for(DwBuffer& data, int most)
{
    return DwRowWriter(
        data,
        [&data](DwRowWriter::Block&& block) {
            for (int i = 0; i < block.rows; ++i)
                data.append_retrieved(block.columns, i);
            return true;
        },
        {}, most);
}

// The row as the retrieve appends a fetched one: each item in its column's type when it
// converts, as it came otherwise.
void append_as_fetched(DwBuffer& data, QList<Value> row)
{
    for (int c = 0; c < row.size(); ++c)
        if (!data.definition().columns[c].takes_as_is(row[c]))
            if (auto v = data.definition().columns[c].coerce(row[c]))
                row[c] = *v;
    data.append_retrieved(row);
}

void expect_same_rows(const DwBuffer& written, const DwBuffer& fetched)
{
    ASSERT_EQ(written.row_count(), fetched.row_count());
    for (int r = 1; r <= fetched.row_count(); ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Value a = written.item(r, c);
            const Value b = fetched.item(r, c);
            EXPECT_TRUE(a.same_as(b) && a.type() == b.type())
                << "row " << r << " column " << c << ": " << a.to_string().toStdString() << " against "
                << b.to_string().toStdString();
        }
}

} // namespace

TEST(DwRowWriter, ItemsAreStoredAsTheFetchedValuesWouldBe)
{
    const std::int32_t day = std::int32_t(QDate(2024, 1, 31).toJulianDay());
    struct Case {
        const char* name;
        int column;
        std::function<void(DwRowWriter&)> write;
        Value fetched;
    };
    const Case cases[] = {
        {"a text", 0, [](DwRowWriter& w) { w.text(QStringLiteral("Caja")); }, Value(QStringLiteral("Caja"))},
        {"a text in UTF-8", 0, [](DwRowWriter& w) { w.text(std::string_view("Depósito")); }, Value(QStringLiteral("Depósito"))},
        {"an ASCII text in UTF-8", 0, [](DwRowWriter& w) { w.text(std::string_view("Caja chica")); }, Value(QStringLiteral("Caja chica"))},
        {"an empty text", 0, [](DwRowWriter& w) { w.text(QStringLiteral("")); }, Value(QStringLiteral(""))},
        {"an empty text in UTF-8", 0, [](DwRowWriter& w) { w.text(std::string_view("")); }, Value(QStringLiteral(""))},
        {"a number into a text column", 0, [](DwRowWriter& w) { w.integer(5); }, Value(std::int32_t(5))},
        {"hundredths", 1, [](DwRowWriter& w) { w.units(1234, 2); }, Value(Decimal::from_scaled(1234, 2))},
        {"fewer decimals than the column", 1, [](DwRowWriter& w) { w.units(15, 1); }, Value(Decimal::from_scaled(15, 1))},
        {"more decimals than the column", 1, [](DwRowWriter& w) { w.units(1234, 3); }, Value(Decimal::from_scaled(1234, 3))},
        {"a whole number into a decimal column", 1, [](DwRowWriter& w) { w.integer(7); }, Value(std::int32_t(7))},
        {"a text into a decimal column", 1, [](DwRowWriter& w) { w.text(QStringLiteral("7")); }, Value(QStringLiteral("7"))},
        {"a UTF-8 text into a decimal column", 1, [](DwRowWriter& w) { w.text(std::string_view("7")); }, Value(QStringLiteral("7"))},
        {"a decimal into a number column", 2, [](DwRowWriter& w) { w.units(-225, 2); }, Value(Decimal::from_scaled(-225, 2))},
        {"a day", 3, [day](DwRowWriter& w) { w.date(day); }, Value(QDate::fromJulianDay(day))},
        {"a day into a moment column", 4, [day](DwRowWriter& w) { w.date(day); }, Value(QDate::fromJulianDay(day))},
        {"a whole number", 6, [](DwRowWriter& w) { w.integer(INT32_MIN); }, Value(std::int32_t(INT32_MIN))},
        {"a text into a number column", 6, [](DwRowWriter& w) { w.text(QStringLiteral("12")); }, Value(QStringLiteral("12"))},
        {"null", 6, [](DwRowWriter& w) { w.null(); }, Value()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwBuffer written(definition());
        DwBuffer fetched(definition());
        // Blocks of two rows: the item comes in a block after one of ordinary items, and as the
        // first item its column sees.
        DwRowWriter w = writer_for(written, 2);
        const QList<Value> ordinary = {QStringLiteral("Banco"), Value(Decimal::from_scaled(1000, 2)), Value(Decimal::from_scaled(1, 0)),
                                       QDate(2024, 2, 1), QDateTime(QDate(2024, 2, 1), QTime(8, 0)), QTime(8, 0),
                                       std::int32_t(1)};
        QList<Value> nulls(kColumns);
        const auto write_row = [&](const QList<Value>& row, int special) {
            for (int k = 0; k < kColumns; ++k) {
                if (k == special)
                    c.write(w);
                else
                    w.value(row[k]);
            }
            ASSERT_TRUE(w.row());
        };
        write_row(nulls, c.column);
        write_row(ordinary, -1);
        write_row(ordinary, c.column);
        ASSERT_TRUE(w.flush());
        QList<Value> first = nulls;
        QList<Value> third = ordinary;
        first[c.column] = third[c.column] = c.fetched;
        for (const QList<Value>& row : {first, ordinary, third})
            append_as_fetched(fetched, row);
        expect_same_rows(written, fetched);
        EXPECT_FALSE(w.misshapen());
    }
}

TEST(DwRowWriter, TextsWrittenAgainByNumberAcrossBlocks)
{
    DwBuffer written(definition());
    DwBuffer fetched(definition());
    DwRowWriter w = writer_for(written, 3);
    std::uint32_t account = DwRowWriter::k_none;
    for (int r = 0; r < 10; ++r) {
        if (account == DwRowWriter::k_none)
            account = w.text(QStringLiteral("Bancos"));
        else
            w.text_again(account);
        // The amounts change scale half-way: later rows keep their own.
        w.units(r * 100 + r, r < 5 ? 2 : 3);
        for (int k = 2; k < kColumns; ++k)
            w.null();
        ASSERT_TRUE(w.row());
        append_as_fetched(fetched, {QStringLiteral("Bancos"), Value(Decimal::from_scaled(r * 100 + r, r < 5 ? 2 : 3)), Value(),
                                    Value(), Value(), Value(), Value()});
    }
    ASSERT_TRUE(w.flush());
    expect_same_rows(written, fetched);
    ASSERT_NE(account, DwRowWriter::k_none);
    EXPECT_EQ(written.column_data(0).texts().size(), 1u);

    // A buffer emptied while rows were on their way has pools of its own: the texts of the
    // rows still coming are copied in, not their numbers.
    written.reset();
    fetched.reset();
    w.text_again(account);
    for (int k = 1; k < kColumns; ++k)
        w.null();
    ASSERT_TRUE(w.row());
    ASSERT_TRUE(w.flush());
    append_as_fetched(fetched, {QStringLiteral("Bancos"), Value(), Value(), Value(), Value(), Value(), Value()});
    expect_same_rows(written, fetched);
}

TEST(DwRowWriter, BlocksTakenWholeOrInPartsLandAsRowByRow)
{
    // Nulls scattered so that every block starts at another bit of a word, and in one block an
    // item kept aside (a text in the decimal column).
    const auto write_rows = [](DwRowWriter& w) {
        for (int r = 0; r < 150; ++r) {
            for (int k = 0; k < kColumns; ++k) {
                if ((r * 7 + k) % 5 == 0)
                    w.null();
                else if (k == 0)
                    w.text(QStringLiteral("Cuenta %1").arg(r % 9));
                else if (k == 1 && r == 100)
                    w.text(QStringLiteral("siete"));
                else if (k == 1)
                    w.units(r * 101, 2);
                else if (k == 3)
                    w.date(std::int32_t(QDate(2024, 1, 1).toJulianDay()) + r);
                else if (k == 6)
                    w.integer(r - 75);
                else
                    w.null();
            }
            ASSERT_TRUE(w.row());
        }
        ASSERT_TRUE(w.flush());
    };
    using Take = std::function<void(DwBuffer&, const DwRowWriter::Block&)>;
    const Take row_by_row = [](DwBuffer& d, const DwRowWriter::Block& b) {
        for (int i = 0; i < b.rows; ++i)
            d.append_retrieved(b.columns, i);
    };
    const std::pair<const char*, Take> takes[] = {
        {"whole blocks", [](DwBuffer& d, const DwRowWriter::Block& b) { d.append_retrieved(b.columns, 0, b.rows); }},
        {"in parts", [](DwBuffer& d, const DwRowWriter::Block& b) {
             const int half = b.rows / 3;
             d.append_retrieved(b.columns, 0, half);
             d.append_retrieved(b.columns, half, 1);
             d.append_retrieved(b.columns, half + 1, b.rows - half - 1);
         }},
    };
    for (const int most : {256, 64, 13}) {
        for (const auto& [name, take] : takes) {
            SCOPED_TRACE(std::string(name) + ", blocks of " + std::to_string(most));
            DwBuffer one_by_one(definition());
            DwBuffer together(definition());
            for (auto [data, how] : {std::pair{&one_by_one, row_by_row}, std::pair{&together, take}}) {
                DwRowWriter w(
                    *data,
                    [data, how](DwRowWriter::Block&& block) {
                        how(*data, block);
                        return true;
                    },
                    {}, most);
                write_rows(w);
            }
            expect_same_rows(together, one_by_one);
            for (int r = 1; r <= one_by_one.row_count(); ++r)
                for (int c = 0; c < kColumns; ++c)
                    ASSERT_EQ(together.item(r, c).is_null(), one_by_one.item(r, c).is_null()) << r << " " << c;
        }
    }
}

TEST(DwRowWriter, RowsOfTheWrongWidthStopTheReading)
{
    for (const int items : {kColumns - 1, kColumns + 1}) {
        SCOPED_TRACE(items);
        DwBuffer written(definition());
        DwRowWriter w = writer_for(written, 4);
        for (int k = 0; k < items; ++k)
            w.text(QStringLiteral("x"));
        EXPECT_FALSE(w.row());
        EXPECT_TRUE(w.misshapen());
    }
    // Rows handed on as values say the same. The writer keeps a reference to the definition,
    // which must outlive it.
    QList<QList<Value>> rows;
    const std::shared_ptr<rt::DwDefinition> def = definition();
    DwRowWriter w(*def, [&rows](QList<Value>&& row) {
        rows.append(row);
        return true;
    });
    for (int k = 0; k < kColumns; ++k)
        w.integer(k);
    ASSERT_TRUE(w.row());
    w.null();
    EXPECT_FALSE(w.row());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0][6].same_as(Value(std::int32_t(6))));
}

TEST(DwStringPool, TextsAreReadWhileAnotherThreadAddsThem)
{
    // Numbers cross many segments of the pool's room; every third text is one added before.
    constexpr int kTexts = 150000;
    rt::DwStringPool pool;
    std::atomic<std::uint32_t> published = 0;
    std::vector<std::uint32_t> numbers(kTexts);
    std::thread adding([&] {
        for (int i = 0; i < kTexts; ++i) {
            const int text = i % 3 == 2 ? i - 1 : i;
            numbers[size_t(i)] = pool.intern(QString::number(text));
            published.store(std::uint32_t(i + 1), std::memory_order_release);
        }
    });
    // What was handed over reads back while the adding goes on.
    int checked = 0;
    for (std::uint32_t seen = 0; seen < kTexts;) {
        const std::uint32_t now = published.load(std::memory_order_acquire);
        for (; seen < now; ++seen) {
            const int text = seen % 3 == 2 ? int(seen) - 1 : int(seen);
            ASSERT_EQ(pool.at(numbers[seen]), QString::number(text)) << seen;
            ++checked;
        }
    }
    adding.join();
    EXPECT_EQ(checked, kTexts);
    EXPECT_EQ(pool.size(), std::uint32_t(kTexts - kTexts / 3));
    for (int i = 0; i < kTexts; i += 997)
        EXPECT_EQ(pool.intern(QString::number(i % 3 == 2 ? i - 1 : i)), numbers[size_t(i)]);
    pool.clear();
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(pool.intern(QStringLiteral("otra vez")), 0u);
}

TEST(DwStringPool, ATextHasOneNumberHoweverItComes)
{
    // Whole, as a view, or as UTF-8 through a writer (ASCII or not): one text, one number; a
    // null text is not the empty one.
    DwBuffer data(definition());
    const DwRowWriter w = writer_for(data, 4);
    const rt::DwStringPool& pool = data.column_data(0).texts();
    const std::uint32_t caja = w.number_of(0, QStringLiteral("Caja"));
    EXPECT_EQ(w.number_of(0, std::string_view("Caja")), caja);
    const std::uint32_t deposito = w.number_of(0, std::string_view("Depósito"));
    EXPECT_EQ(w.number_of(0, QStringLiteral("Depósito")), deposito);
    const std::uint32_t empty = w.number_of(0, std::string_view(""));
    EXPECT_EQ(w.number_of(0, QStringLiteral("")), empty);
    const std::uint32_t null = w.number_of(0, QString());
    EXPECT_NE(null, empty);
    EXPECT_TRUE(pool.at(null).isNull());
    EXPECT_FALSE(pool.at(empty).isNull());
    EXPECT_EQ(pool.at(caja), QStringLiteral("Caja"));
    EXPECT_EQ(pool.at(deposito), QStringLiteral("Depósito"));
    EXPECT_EQ(pool.size(), 4u);
    // Several at once: those known keep their numbers, a text repeated among them gets one.
    const std::string_view together[] = {"Caja", "Año 2024", "Depósito", "Año 2024", "", "Bancos"};
    std::uint32_t numbers[std::size(together)];
    w.numbers_of(0, together, numbers);
    EXPECT_EQ(numbers[0], caja);
    EXPECT_EQ(numbers[2], deposito);
    EXPECT_EQ(numbers[4], empty);
    EXPECT_EQ(numbers[1], numbers[3]);
    EXPECT_EQ(pool.at(numbers[1]), QStringLiteral("Año 2024"));
    EXPECT_EQ(pool.at(numbers[5]), QStringLiteral("Bancos"));
    EXPECT_EQ(pool.size(), 6u);
    // A column that holds no texts has no number for one.
    EXPECT_EQ(w.number_of(1, std::string_view("Caja")), DwRowWriter::k_none);
    w.numbers_of(1, together, numbers);
    EXPECT_EQ(numbers[5], DwRowWriter::k_none);
}
