/*
 * Checks the row buffer of a DataWindow in memory, without a database: statuses, typed edits,
 * deletes, filters, sorts, searches, aggregates and group breaks. Each DwBufferTest starts with
 * the rows of fill_cuentas in the order 1101, 1102, 11, 2101, 1, numbered from 1. Rows sit in a
 * primary, a filter or a delete buffer, and calls move them from one to another. Filter and sort
 * criteria are set first and take effect when filter or sort is called. Expressions read the rows
 * through a context taken from the buffer.
 */
#include "CuentasSample.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"

#include <gtest/gtest.h>

using rt::DwBuffer;
using rt::DwBufferKind;
using rt::DwRowStatus;
using rt::Value;

namespace {

QStringList ids(const DwBuffer& data, DwBufferKind buffer = DwBufferKind::Primary)
{
    QStringList out;
    for (int r = 1; r <= data.count(buffer); ++r)
        out += data.item(r, u"id_cuenta", buffer).to_string();
    return out;
}

class DwBufferTest : public ::testing::Test {
protected:
    void SetUp() override { fill_cuentas(data); }
    DwBuffer data{cuentas_definition()};
};

} // namespace

TEST_F(DwBufferTest, RowAndItemStatusFollowTheEdits)
{
    EXPECT_EQ(data.row_status(1), DwRowStatus::NotModified);
    ASSERT_EQ(data.set_item(1, u"nombre", "Caja general"), 1);
    EXPECT_EQ(data.row_status(1), DwRowStatus::DataModified);
    // Items are addressed here by column number: 2 is nombre, just edited, and 3 is nivel,
    // untouched.
    EXPECT_EQ(data.item_status(1, 2), DwRowStatus::DataModified);
    EXPECT_EQ(data.item_status(1, 3), DwRowStatus::NotModified);
    // The last argument asks for the original value, which an edit keeps beside the current one.
    EXPECT_EQ(data.item(1, u"nombre", DwBufferKind::Primary, true).to_string(), QStringLiteral("Caja"));
    EXPECT_EQ(data.item_string(1, u"nombre"), QStringLiteral("Caja general"));

    // Row 0 means append, so the new row follows the five retrieved ones.
    const int row = data.insert_row(0);
    ASSERT_EQ(row, 6);
    EXPECT_EQ(data.row_status(row), DwRowStatus::New);
    EXPECT_EQ(data.item_string(row, u"activa"), QStringLiteral("S")); // the initial value
    EXPECT_TRUE(data.item(row, u"saldo").is_null());
    EXPECT_EQ(data.modified_count(), 1); // a new row counts once something is set in it
    ASSERT_EQ(data.set_item(row, u"id_cuenta", "1103"), 1);
    EXPECT_EQ(data.row_status(row), DwRowStatus::NewModified);
    EXPECT_EQ(data.modified_count(), 2);
    // Inserting before row 1 moves the others down: from here on Caja general is row 2 and account
    // 1103 is row 7.
    const int untouched = data.insert_row(1);
    EXPECT_EQ(untouched, 1);
    EXPECT_EQ(data.row_status(1), DwRowStatus::New);
    EXPECT_EQ(data.insert_row(99), -1);

    // Treats the pending changes as written: the current values become the original ones and the
    // modified rows become NotModified.
    data.reset_update();
    EXPECT_EQ(data.modified_count(), 0);
    EXPECT_EQ(data.row_status(2), DwRowStatus::NotModified);
    EXPECT_EQ(data.item(2, u"nombre", DwBufferKind::Primary, true).to_string(), QStringLiteral("Caja general"));
    EXPECT_EQ(data.row_status(7), DwRowStatus::NotModified); // the inserted row is stored now
    EXPECT_EQ(data.row_status(1), DwRowStatus::New);         // never written, still new
}

TEST_F(DwBufferTest, SetItemTakesOnlyValuesOfTheColumnsType)
{
    // Each case sets one item of row 1 and gives the text it must read afterwards, which is the
    // old value when the call is refused. Text is not converted to a number or date, nivel takes
    // neither 1.5 nor 2 to the power 40, which does not fit 32 bits, 0.1 is stored as 0.10, and a
    // datetime loses its time in a date column. #2 is nombre by position; #0 and #7 lie outside
    // the six columns, and an unknown column reads as empty text.
    struct Case {
        const char* column;
        Value value;
        int result;
        const char* stored;
    } cases[] = {
        {"nombre", Value(12), -1, "Caja"},
        {"nivel", Value(rt::Decimal::from_scaled(15, 1)), -1, "3"},
        {"nivel", Value(std::int64_t(4)), 1, "4"},
        {"nivel", Value(std::int64_t(1) << 40), -1, "3"},
        {"saldo", Value("1.5"), -1, "1500.00"},
        {"saldo", Value(0.1), 1, "0.10"},
        {"saldo", Value(rt::Decimal::from_scaled(9999999999999999, 2)), 1, "99999999999999.99"},
        {"fecha", Value(QDateTime(QDate(2024, 5, 1), QTime(13, 0))), 1, "2024-05-01"},
        {"fecha", Value("2024-05-01"), -1, "2024-01-31"},
        {"#2", Value("Caja chica"), 1, "Caja chica"},
        {"nocolumna", Value("x"), -1, ""},
        {"#0", Value("x"), -1, ""},
        {"#7", Value("x"), -1, ""},
    };
    for (const Case& c : cases) {
        // A new buffer for each case, so an accepted value cannot affect the next one.
        DwBuffer fresh(cuentas_definition());
        fill_cuentas(fresh);
        EXPECT_EQ(fresh.set_item(1, QString::fromLatin1(c.column), c.value), c.result) << c.column;
        EXPECT_EQ(fresh.item(1, QString::fromLatin1(c.column)).to_string(), QString::fromLatin1(c.stored)) << c.column;
    }
    // Only rows 1 to 5 exist: setting outside them fails, and reading there gives null.
    EXPECT_EQ(data.set_item(0, u"nombre", "x"), -1);
    EXPECT_EQ(data.set_item(6, u"nombre", "x"), -1);
    EXPECT_TRUE(data.item(6, u"nombre").is_null());
    EXPECT_EQ(data.set_item(1, u"nombre", Value()), 1); // null fits every column
    EXPECT_TRUE(data.item(1, u"nombre").is_null());
    EXPECT_EQ(data.item_decimal(1, u"saldo")->to_string(), QStringLiteral("1500.00"));
    EXPECT_EQ(*data.item_date(1, u"fecha"), QDate(2024, 1, 31));
    // A getter of another type gives no value for a text item rather than trying to convert it.
    EXPECT_FALSE(data.item_date(1, u"nombre"));
    EXPECT_EQ(*data.item_number(1, u"nivel"), 3.0);
}

TEST_F(DwBufferTest, DeleteKeepsStoredRowsForTheUpdateAndDropsNewOnes)
{
    ASSERT_EQ(data.delete_row(2), 1);
    EXPECT_EQ(ids(data), (QStringList{"1101", "11", "2101", "1"}));
    EXPECT_EQ(ids(data, DwBufferKind::Delete), (QStringList{"1102"}));
    const int row = data.insert_row(0);
    // Even with a key set, this row was never stored, so deleting it leaves nothing to update and
    // the count stays at 1102 alone.
    data.set_item(row, u"id_cuenta", "9");
    ASSERT_EQ(data.delete_row(row), 1);
    EXPECT_EQ(data.deleted_count(), 1);
    EXPECT_EQ(data.delete_row(0), -1);
    EXPECT_EQ(data.delete_row(9), -1);
    // The deletes count as written now, so the delete buffer is emptied.
    data.reset_update();
    EXPECT_EQ(data.deleted_count(), 0);
}

// The bank reconciliation's three filters, and what a filter does to rows and flags.
TEST_F(DwBufferTest, FilterMovesRowsToTheFilterBufferAndBack)
{
    // Row 4 is account 2101, which the filters below move out of the primary buffer and back.
    data.set_item(4, u"nombre", "Proveedores locales"); // a change made before filtering
    ASSERT_EQ(data.set_filter(QStringLiteral(" ISNULL(fecha)")), 1);
    ASSERT_EQ(data.filter(), 1);
    EXPECT_EQ(ids(data), (QStringList{"1102"}));
    EXPECT_EQ(data.filtered_count(), 4);
    EXPECT_EQ(data.modified_count(), 1); // filtered rows keep their changes

    ASSERT_EQ(data.set_filter(QStringLiteral(" not ISNULL(fecha)")), 1);
    // The filter is applied to the hidden rows as well as the visible ones: four come back and
    // 1102 leaves.
    data.filter();
    EXPECT_EQ(ids(data), (QStringList{"1101", "11", "2101", "1"}));

    ASSERT_EQ(data.set_filter(QStringLiteral("saldo > 1000")), 1);
    // Only 1101 with 1500.00 and 11 with 1525.00 pass.
    data.filter();
    EXPECT_EQ(ids(data), (QStringList{"1101", "11"})); // a null saldo is not more than 1000

    // Empty criteria mean no filter, so the next call brings every row back.
    ASSERT_EQ(data.set_filter(QString()), 1);
    data.filter();
    // Rows that come back from the filter buffer follow the ones that stayed.
    EXPECT_EQ(ids(data), (QStringList{"1101", "11", "2101", "1", "1102"}));
    EXPECT_EQ(data.filtered_count(), 0);
    // Row 3 is 2101 again, still marked with the change made before the first filter.
    EXPECT_EQ(data.row_status(3), DwRowStatus::DataModified);
}

// Filter texts come from users and report parameters: a bad one is refused with its error and
// the criteria in force stay.
TEST_F(DwBufferTest, ABadFilterIsRefusedAndTheOldOneStays)
{
    ASSERT_EQ(data.set_filter(QStringLiteral("nivel = 3")), 1);
    // The texts fail in different ways: broken quoting, an unknown column, unbalanced parentheses,
    // text compared with a number, and SQL that is not an expression. Each error begins with the
    // position.
    for (const char* bad : {"nombre = 'O'Brien'", "nocolumna = 1", "(nivel = 3", "nivel = 3)", "nombre = 3",
                            "nivel = '3'", "drop table cuentas", "nombre = 'x'; delete from cuentas"}) {
        QString error;
        EXPECT_EQ(data.set_filter(QString::fromUtf8(bad), &error), -1) << bad;
        EXPECT_TRUE(error.startsWith(QStringLiteral("posición "))) << bad << ": " << error.toStdString();
    }
    EXPECT_EQ(data.definition().filter, QStringLiteral("nivel = 3"));
    data.filter();
    EXPECT_EQ(ids(data), (QStringList{"1101", "1102", "2101"}));
}

TEST_F(DwBufferTest, SortByTwoKeysIsStableWithNullsFirst)
{
    // Gives 1101 a null saldo like that of 2101, so two rows of level 3 tie on both keys.
    data.set_item(1, u"saldo", Value());
    ASSERT_EQ(data.set_sort(QStringLiteral("nivel D, saldo A")), 1);
    ASSERT_EQ(data.sort(), 1);
    // Within level 3 the two nulls come before the 25.00 of 1102 and keep their earlier order.
    EXPECT_EQ(ids(data), (QStringList{"1101", "2101", "1102", "11", "1"}));

    ASSERT_EQ(data.set_sort(QStringLiteral("activa A")), 1); // ties keep their order
    data.sort();
    // 2101 is the only account with activa N, so it moves ahead while the rest stay as the
    // previous sort left them.
    EXPECT_EQ(ids(data), (QStringList{"2101", "1101", "1102", "11", "1"}));

    ASSERT_EQ(data.set_sort(QStringLiteral("fecha d, len(id_cuenta) a")), 1);
    data.sort();
    // Descending dates put the null of 1102 last. 11 and 1101 share a date, and the shorter key
    // goes first.
    EXPECT_EQ(ids(data), (QStringList{"2101", "11", "1101", "1", "1102"}));

    EXPECT_EQ(data.set_sort(QStringLiteral("fecha X")), -1);
    EXPECT_EQ(data.set_sort(QStringLiteral("nocolumna A")), -1);
    // A refused sort leaves the criteria in force unchanged, as a refused filter does.
    EXPECT_EQ(data.definition().sort, QStringLiteral("fecha d, len(id_cuenta) a"));
}

TEST_F(DwBufferTest, FindSearchesForwardsOrBackwardsWithinTheRange)
{
    // A start greater than the end searches backwards, and limits beyond the rows are allowed.
    // Level 3 is in rows 1, 2 and 4, so going from 99999 to 1 finds 4, and from 3 to 1 finds 2. No
    // match gives 0, while an expression that cannot be used gives -1.
    struct Case {
        const char* expression;
        int start, end, found;
    } cases[] = {
        {"id_cuenta = '1102'", 1, 99999, 2},
        {"id_cuenta = '1102'", 0, 9999, 2},
        {"id_cuenta = '1102'", 3, 99999, 0},
        {"nivel = 3", 99999, 1, 4},
        {"nivel = 3", 3, 1, 2},
        {"nivel = 3", 6, 99999, 0},
        {"isnull(saldo)", 1, 5, 4},
        {"left(id_cuenta, 2) = '11' and nivel > 2", 2, 5, 2},
        {"id_cuenta = 'O'Brien'", 1, 99999, -1},
        {"id_cuenta = '11", 1, 99999, -1},
        {"cuenta = '1101'", 1, 99999, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.find(QString::fromUtf8(c.expression), c.start, c.end), c.found) << c.expression;
    DwBuffer empty(cuentas_definition());
    EXPECT_EQ(empty.find(QStringLiteral("nivel = 3"), 1, 99999), 0);
}

TEST_F(DwBufferTest, SelectionIsVisibleToExpressions)
{
    data.select_row(2, true);
    data.select_row(4, true);
    EXPECT_EQ(data.selected_count(), 2);
    // Starts at row 3 to pass over the selected row 2.
    EXPECT_EQ(data.find(QStringLiteral("isselected()"), 3, 5), 4);
    // Row 0 stands for all rows, so this clears the whole selection.
    data.select_row(0, false);
    EXPECT_EQ(data.find(QStringLiteral("isselected()"), 1, 5), 0);
    data.insert_row(0);
    EXPECT_EQ(data.find(QStringLiteral("isrownew()"), 1, 99), 6);
}

TEST_F(DwBufferTest, GroupAggregatesFollowTheSortedRows)
{
    // Groups are runs of neighbouring rows with the same nivel, so the rows are sorted by it
    // first. They become 1, 11, 1101, 1102, 2101.
    data.set_sort(QStringLiteral("nivel A, id_cuenta A"));
    data.sort();
    const auto ctx = data.context();
    // Resolves the names in the text against the definition, then computes the value as seen from
    // one row.
    auto eval = [&](const char* text, int row) {
        rt::Expression e(QString::fromLatin1(text));
        EXPECT_TRUE(e.prepare(data.definition())) << text;
        return e.evaluate(*ctx, row).to_string();
    };
    // 1500.00 plus 25.00; the null saldo of 2101 adds nothing.
    EXPECT_EQ(eval("sum(saldo for group 1)", 3), QStringLiteral("1525.00")); // rows 3..5: level 3
    EXPECT_EQ(eval("count(id_cuenta for group 1)", 4), QStringLiteral("3"));
    EXPECT_EQ(eval("sum(saldo for group 1)", 1), QStringLiteral("-0.75"));
    // The total covers all rows, -0.75 + 1525.00 + 1525.00.
    EXPECT_EQ(eval("compute_total", 1), QStringLiteral("3049.25"));
    EXPECT_EQ(eval("compute_nivel * 2", 2), QStringLiteral("3050.00"));
}

TEST_F(DwBufferTest, RowsCopyAndMove)
{
    DwBuffer other(cuentas_definition());
    ASSERT_EQ(data.rows_copy(1, 2, DwBufferKind::Primary, other, 0, DwBufferKind::Primary), 1);
    EXPECT_EQ(ids(other), (QStringList{"1101", "1102"}));
    EXPECT_EQ(other.row_status(1), DwRowStatus::NewModified); // never stored there
    EXPECT_EQ(data.row_count(), 5);

    // A move to the delete buffer acts as a delete that keeps the row's status, and the move after
    // it brings 11 back before row 1.
    ASSERT_EQ(data.rows_move(3, 3, DwBufferKind::Primary, data, 0, DwBufferKind::Delete), 1);
    EXPECT_EQ(ids(data, DwBufferKind::Delete), (QStringList{"11"}));
    EXPECT_EQ(data.row_status(1, DwBufferKind::Delete), DwRowStatus::NotModified); // a move within keeps it
    ASSERT_EQ(data.rows_move(1, 1, DwBufferKind::Delete, data, 1, DwBufferKind::Primary), 1);
    EXPECT_EQ(ids(data), (QStringList{"11", "1101", "1102", "2101", "1"}));

    // Rows 4 and 5 are now 2101 and 1; they go in before row 1 of the other buffer, in the same
    // order.
    ASSERT_EQ(data.rows_move(4, 5, DwBufferKind::Primary, other, 1, DwBufferKind::Primary), 1);
    EXPECT_EQ(ids(other), (QStringList{"2101", "1", "1101", "1102"}));
    EXPECT_EQ(data.row_count(), 3);

    // A range must start at 1 or later, not run backwards, and end within the three rows left.
    EXPECT_EQ(data.rows_copy(0, 1, DwBufferKind::Primary, other, 0, DwBufferKind::Primary), -1);
    EXPECT_EQ(data.rows_copy(2, 1, DwBufferKind::Primary, other, 0, DwBufferKind::Primary), -1);
    EXPECT_EQ(data.rows_copy(1, 9, DwBufferKind::Primary, other, 0, DwBufferKind::Primary), -1);
    auto narrow = cuentas_definition();
    // One column fewer is enough to make the two buffers incompatible.
    narrow->columns.removeLast();
    DwBuffer incompatible(narrow);
    EXPECT_EQ(data.rows_copy(1, 1, DwBufferKind::Primary, incompatible, 0, DwBufferKind::Primary), -1);
    // Discarded rows skip the delete buffer, so no later update would delete them from the
    // database.
    EXPECT_EQ(data.rows_discard(1, 2, DwBufferKind::Primary), 1);
    EXPECT_EQ(data.row_count(), 1);
    EXPECT_EQ(data.deleted_count(), 0);
}

// Groups break where the items differ as values, though rows hold them in compact forms: a
// null text and an empty one are kept apart but equal, and so are 0 and -0.
TEST(DwRowsContextGroups, BreakWhereTheValuesDiffer)
{
    QString error;
    const auto def = rt::DwDefinition::from_json(R"json({
      "name": "d_grupos", "style": "tabular",
      "columns": [ { "name": "texto", "type": "char(20)" }, { "name": "real", "type": "number" } ],
      "groups": [ { "by": [ "texto" ] }, { "by": [ "real" ] } ]
    })json", &error);
    ASSERT_TRUE(def) << error.toStdString();
    DwBuffer data(def);
    const QList<QList<Value>> rows = {{QString(), 0.0}, {QStringLiteral(""), -0.0}, {QStringLiteral("A"), 1.5},
                                      {QStringLiteral("A"), 1.5}, {QStringLiteral("A"), 2.5}, {QStringLiteral("B"), 2.5},
                                      {Value(), Value()}, {Value(), Value()}};
    for (const QList<Value>& r : rows)
        data.append_retrieved(r);
    const auto ctx = data.context();
    // The first and last row, both inclusive, of the group each row belongs to. The null and the
    // empty text of rows 1 and 2 form one group, as do the null items of rows 7 and 8.
    const std::pair<int, int> by_text[] = {{1, 2}, {1, 2}, {3, 5}, {3, 5}, {3, 5}, {6, 6}, {7, 8}, {7, 8}};
    // Group 2 lies within group 1: rows 5 and 6 both hold 2.5, but the text changes from A to B
    // between them, so the inner group breaks too.
    const std::pair<int, int> by_real[] = {{1, 2}, {1, 2}, {3, 4}, {3, 4}, {5, 5}, {6, 6}, {7, 8}, {7, 8}};
    // Asks from every row, so the first, middle and last rows of a group must all give the same
    // range.
    for (int r = 1; r <= int(rows.size()); ++r) {
        EXPECT_EQ(ctx->group_range(1, r), by_text[r - 1]) << "row " << r;
        EXPECT_EQ(ctx->group_range(2, r), by_real[r - 1]) << "row " << r;
    }
}
