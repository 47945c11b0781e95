// What the buffer's compact storage could get wrong: values read back other than stored (scale,
// type, range, null against "" and 0), texts shared between rows, rows moving between buffers
// and DataWindows, and sorts, filters and finds that read the stored form.
#include "CompactRowsDefinition.h"
#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>

using rt::Decimal;
using rt::DwBuffer;
using rt::DwBufferKind;
using rt::Value;

namespace {

std::shared_ptr<rt::DwDefinition> definition() { return compact_rows_definition(); }

// The parse result is dereferenced without a check, so the text has to be a valid decimal. Its
// decimals count: "0.00" and "0" are the same amount but may print differently, and the tests
// compare printed text too.
Value money(const char* text) { return Value(*Decimal::parse(QString::fromLatin1(text))); }

// The row appended as retrieved: (texto, monto, numero, fecha, momento, hora, orden).
void append(DwBuffer& data, const Value& texto, const Value& monto, int orden = 0)
{
    // The list is positional, one value per column in definition order. The four columns between
    // monto and orden go in as null, so a test that needs one of them has to build its own row.
    data.append_retrieved({texto, monto, Value(), Value(), Value(), Value(), std::int32_t(orden)});
}

// Joins one column of a buffer, rows 1 to count, into a single string to compare. Null is spelled
// out and an empty text leaves nothing between its commas: "Caja", null and "" give "Caja,null,".
// A stored text reading "null" would look the same as a null, so the tests don't use one.
QString column_text(const DwBuffer& data, const char* column, DwBufferKind buffer = DwBufferKind::Primary)
{
    QStringList out;
    for (int r = 1; r <= data.count(buffer); ++r) {
        const Value v = data.item(r, QString::fromLatin1(column), buffer);
        out += v.is_null() ? QStringLiteral("null") : v.to_string();
    }
    return out.join(u',');
}

} // namespace

TEST(DwCompactRows, ItemsReadBackExactlyAsStored)
{
    struct Case {
        const char* name;
        const char* column;
        Value value;
    };
    const QDate far_future(10000000, 1, 1); // its day number is beyond 32 bits
    // The amounts sit on both sides of what 64 bits can hold at two decimals, which ends at
    // 92233720368547758.07. INT64_MIN and INT32_MIN are here because a storage form that reserved
    // its lowest number as a mark for null would lose them. The day in year 10000000 is number
    // 3.65 billion or so, past the signed 32-bit limit of 2147483647.
    const Case cases[] = {
        {"the column's full precision", "monto", money("9999999999999999.99")},
        {"the smallest 64-bit amount", "monto", Value(Decimal::from_scaled(INT64_MIN, 2))},
        {"beyond 64 bits", "monto", money("123456789012345678901234567890.12")},
        {"below -64 bits", "monto", money("-123456789012345678901234567890.12")},
        {"a negative cent", "monto", money("-0.01")},
        {"zero", "monto", money("0.00")},
        {"more decimals than the column", "monto", money("1.234")},
        {"a number of one decimal", "numero", money("1.5")},
        {"a number of four decimals", "numero", money("-2.2500")},
        {"a double in a number column", "numero", Value(1e300)},
        {"the first day", "fecha", Value(QDate(1, 1, 1))},
        {"the last day of 9999", "fecha", Value(QDate(9999, 12, 31))},
        {"a day before the common era", "fecha", Value(QDate(-4713, 1, 2))},
        {"a day beyond 32 bits", "fecha", Value(far_future)},
        {"a moment at midnight", "momento", Value(QDateTime(QDate(2024, 2, 29), QTime(0, 0)))},
        {"a moment at its last millisecond", "momento", Value(QDateTime(QDate(1, 1, 1), QTime(23, 59, 59, 999)))},
        {"a moment in UTC", "momento", Value(QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC))},
        {"the last millisecond of a day", "hora", Value(QTime(23, 59, 59, 999))},
        {"an empty text", "texto", Value(QStringLiteral(""))},
        {"a text with accents", "texto", Value(QStringLiteral("Depósito número 1 — año"))},
        {"the largest long", "orden", Value(std::int32_t(INT32_MAX))},
        {"the smallest long", "orden", Value(std::int32_t(INT32_MIN))},
    };
    DwBuffer data(definition());
    // Each value among ordinary ones, both as retrieved and as set afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the buffer for each case keeps the row numbers fixed: the ordinary row is 1,
        // the retrieved row under test is 2, and the inserted one follows it.
        data.reset();
        data.append_retrieved({"Caja", money("10.00"), money("1"), QDate(2024, 1, 31), QDateTime(QDate(2024, 1, 31), QTime(8, 0)),
                               QTime(8, 0), std::int32_t(1)});
        QList<Value> row = {Value(), Value(), Value(), Value(), Value(), Value(), Value()};
        // column() gives a zero-based position here, since it indexes the seven-value list
        // directly. The other six items stay null, so the value under test has no neighbours in
        // its own row.
        row[data.column(QString::fromLatin1(c.column))] = c.value;
        data.append_retrieved(row);
        // Row 0 asks for a new row after the last one. Setting the value there goes through
        // set_item, a different way into the storage than append_retrieved, and both must give the
        // same value back.
        const int inserted = data.insert_row(0);
        ASSERT_EQ(data.set_item(inserted, QString::fromLatin1(c.column), c.value), 1);
        for (int r : {2, inserted}) {
            const Value back = data.item(r, QString::fromLatin1(c.column));
            // Three checks, because equal values can still differ. The text shows a lost scale,
            // such as 1.5 coming back as 1.50, and the type shows a double that returned as a
            // decimal.
            EXPECT_TRUE(back.same_as(c.value)) << r << ": " << back.to_string().toStdString();
            EXPECT_EQ(back.to_string(), c.value.to_string());
            EXPECT_EQ(back.type(), c.value.type());
        }
        // Noon in UTC and noon in local time can print alike, so the instants are compared as
        // well. Milliseconds since the epoch differ as soon as the time zone is lost on the way.
        if (c.value.type() == Value::Type::DateTime) {
            EXPECT_EQ(data.item(2, u"momento").to_datetime()->toMSecsSinceEpoch(), c.value.to_datetime()->toMSecsSinceEpoch());
        }
        EXPECT_TRUE(data.item(1, u"monto").same_as(money("10.00"))); // the ordinary row is untouched
    }
}

TEST(DwCompactRows, NullEmptyTextAndZeroStayApart)
{
    DwBuffer data(definition());
    append(data, Value(), Value(), 1);
    append(data, QStringLiteral(""), money("0.00"), 2);
    append(data, QString(), money("0.00"), 3); // a null QString is still a text
    append(data, QStringLiteral("0"), Value(), 4);
    EXPECT_TRUE(data.item(1, u"texto").is_null());
    EXPECT_TRUE(data.item(1, u"monto").is_null());
    EXPECT_FALSE(data.item(2, u"texto").is_null());
    EXPECT_EQ(data.item(2, u"monto").to_string(), QStringLiteral("0.00"));
    EXPECT_FALSE(data.item(3, u"texto").is_null());
    EXPECT_EQ(data.item(4, u"texto").to_string(), QStringLiteral("0"));
    // Row 1 is null and must not match the empty text. Rows 2 and 3 both hold one, and the search
    // from 1 to 4 stops at the first of them.
    EXPECT_EQ(data.find(QStringLiteral("texto = ''"), 1, 4), 2);
    EXPECT_EQ(data.find(QStringLiteral("isnull(texto)"), 1, 4), 1);
    EXPECT_EQ(data.find(QStringLiteral("monto = 0"), 1, 4), 2);
    // The search starts at row 2 because row 1 is null too and would answer first. Rows 2 and 3
    // hold 0.00, which is not null, so the answer is 4.
    EXPECT_EQ(data.find(QStringLiteral("isnull(monto)"), 2, 4), 4);

    // Setting a stored item to null and back.
    ASSERT_EQ(data.set_item(2, u"monto", Value()), 1);
    EXPECT_TRUE(data.item(2, u"monto").is_null());
    // The last argument asks for the original value. Setting the item to null changes the current
    // value only, and the retrieved 0.00 is still there to read.
    EXPECT_EQ(data.item(2, u"monto", DwBufferKind::Primary, true).to_string(), QStringLiteral("0.00"));
    // The amount is set without decimals and reads back with the column's two. Padding goes up to
    // the column's scale only: an amount with more decimals, such as 1.234, keeps them.
    ASSERT_EQ(data.set_item(2, u"monto", money("-5")), 1);
    EXPECT_EQ(data.item(2, u"monto").to_string(), QStringLiteral("-5.00"));
}

TEST(DwCompactRows, RowsSharingATextAreEditedApart)
{
    DwBuffer data(definition());
    for (int i = 1; i <= 3; ++i)
        append(data, QStringLiteral("Caja"), money("1.00"), i);
    // All three rows were given the same text, so an edit that changed the text in place, instead
    // of pointing row 2 at another one, would show in rows 1 and 3.
    ASSERT_EQ(data.set_item(2, u"texto", QStringLiteral("Bancos")), 1);
    EXPECT_EQ(column_text(data, "texto"), QStringLiteral("Caja,Bancos,Caja"));
    // Row 1 now takes the text that row 2 holds, and then row 2 moves on to another. Row 1 has to
    // keep "Bancos" after the other holder has let go of it.
    ASSERT_EQ(data.set_item(1, u"texto", QStringLiteral("Bancos")), 1);
    ASSERT_EQ(data.set_item(2, u"texto", QStringLiteral("Caja chica")), 1);
    EXPECT_EQ(column_text(data, "texto"), QStringLiteral("Bancos,Caja chica,Caja"));
    // After two edits the original is still the retrieved "Caja", not the "Bancos" in between. Row
    // 3, which shared that text, must not be marked as modified by its neighbours' edits.
    EXPECT_EQ(data.item(2, u"texto", DwBufferKind::Primary, true).to_string(), QStringLiteral("Caja"));
    EXPECT_EQ(data.item_status(3, 1), rt::DwRowStatus::NotModified);

    // A text read earlier keeps what it said.
    const QString before = data.item_string(3, u"texto");
    ASSERT_EQ(data.set_item(3, u"texto", QStringLiteral("Otra")), 1);
    EXPECT_EQ(before, QStringLiteral("Caja"));

    // Rows given one text's data, in turns with others, and that text changed afterwards by
    // its owner: each row keeps what it was given.
    DwBuffer shared(definition());
    QString caja = QStringLiteral("Caja");
    const QString bancos = QStringLiteral("Bancos");
    // Odd rows get caja and even rows bancos, so the same two strings come in alternately and a
    // store that remembers only the last text given cannot pass on that alone.
    for (int i = 1; i <= 4; ++i)
        append(shared, i % 2 ? caja : bancos, money("1.00"), i);
    // Writing a character detaches the string only if something else shares its data; otherwise
    // the same memory now reads "Kaja". Rows 1 and 3 must say "Caja" and row 5 "Kaja" in either
    // case, so a text cannot be recognised by its address alone.
    caja[0] = u'K';
    append(shared, caja, money("1.00"), 5);
    // The same trap with a text that came out of the buffer: appending to it must leave row 1
    // alone, and row 6 must store the longer text.
    QString read = shared.item_string(1, u"texto");
    read.append(u'!');
    append(shared, read, money("1.00"), 6);
    append(shared, QStringLiteral("Caja"), money("1.00"), 7);
    EXPECT_EQ(column_text(shared, "texto"), QStringLiteral("Caja,Bancos,Caja,Bancos,Kaja,Caja!,Caja"));
}

TEST(DwCompactRows, RowsKeepTheirItemsAcrossBuffersAndDataWindows)
{
    DwBuffer data(definition());
    const Value huge = money("-98765432109876543210.55");
    append(data, QStringLiteral("uno"), money("1.00"), 1);
    append(data, QStringLiteral("dos"), huge, 2);
    append(data, Value(), Value(), 3);
    append(data, QStringLiteral("uno"), money("-4.00"), 4);
    // The picture to come back to after each journey:
    // "uno,dos,null,uno|1.00,-98765432109876543210.55,null,-4.00". It has a shared text, a null
    // row and an amount beyond 64 bits, so each kind of stored item makes the trip.
    const QString all = column_text(data, "texto") + u'|' + column_text(data, "monto");

    // Filtered out and back, deleted and back.
    ASSERT_EQ(data.set_filter(QStringLiteral("orden > 2")), 1);
    // Rows with orden 1 and 2 go to the Filter buffer, which leaves orden 3 and 4 as primary rows
    // 1 and 2.
    ASSERT_EQ(data.filter(), 1);
    EXPECT_EQ(column_text(data, "monto", DwBufferKind::Filter), QStringLiteral("1.00,-98765432109876543210.55"));
    ASSERT_EQ(data.delete_row(1), 1); // orden 3
    EXPECT_EQ(column_text(data, "texto", DwBufferKind::Delete), QStringLiteral("null"));
    ASSERT_EQ(data.rows_move(1, 1, DwBufferKind::Delete, data, 1, DwBufferKind::Primary), 1);
    // An empty filter brings the filtered rows back, but not necessarily to their old places.
    // Sorting by orden restores the first order, so the comparison below is about the items and
    // not about positions.
    ASSERT_EQ(data.set_filter(QString()), 1);
    ASSERT_EQ(data.filter(), 1);
    ASSERT_EQ(data.set_sort(QStringLiteral("orden A")), 1);
    ASSERT_EQ(data.sort(), 1);
    EXPECT_EQ(column_text(data, "texto") + u'|' + column_text(data, "monto"), all);

    // Into another DataWindow, whose texts are its own, and a row discarded there.
    DwBuffer other(definition());
    // The target already has the text "dos" before the copy arrives, so the copied rows meet a
    // text they have in common with it.
    append(other, QStringLiteral("dos"), money("0.50"), 9);
    // The four rows go in before row 1 and push the existing row to place 5, which is the one
    // discarded next. What remains must equal the source.
    ASSERT_EQ(data.rows_copy(1, 4, DwBufferKind::Primary, other, 1, DwBufferKind::Primary), 1);
    ASSERT_EQ(other.rows_discard(5, 5, DwBufferKind::Primary), 1);
    EXPECT_EQ(column_text(other, "texto") + u'|' + column_text(other, "monto"), all);
    ASSERT_EQ(other.set_item(1, u"texto", QStringLiteral("cambiado")), 1);
    EXPECT_EQ(data.item_string(1, u"texto"), QStringLiteral("uno"));
    EXPECT_TRUE(other.item(2, u"monto").same_as(huge));

    // A freed row id taken again starts with nothing of its former items.
    ASSERT_EQ(other.rows_discard(1, 4, DwBufferKind::Primary), 1);
    const int row = other.insert_row(0);
    for (const char* column : {"texto", "monto", "numero", "orden"})
        EXPECT_TRUE(other.item(row, QString::fromLatin1(column)).is_null()) << column;
}

TEST(DwCompactRows, SortsAreStableAndOrderTheValues)
{
    DwBuffer data(definition());
    // (texto, monto, orden): ties on both keys keep the order they arrived in.
    const struct {
        const char* texto;
        const char* monto;
    } rows[] = {{"b", "2.00"}, {"B", "-1.00"}, {"á", "2.00"}, {"a", nullptr}, {"b", "-1.00"},
                {"", "2.00"},  {nullptr, "0.10"}, {"b", "2.00"}, {"a", "-0.01"}, {"B", "-1.00"}};
    int n = 0;
    for (const auto& r : rows)
        append(data, r.texto ? Value(QString::fromUtf8(r.texto)) : Value(), r.monto ? money(r.monto) : Value(), ++n);

    // The order the values themselves give, as a plain stable sort of them finds it.
    auto expected = [&](bool text_descending, bool amount_descending) {
        // Holds row indexes from 0, sorted in place of the rows; they are printed plus one, to
        // match orden. For "texto A, monto A" the result is 7,6,2,10,4,9,5,1,8,3: the null text,
        // the empty one, then "B", "a", "b" and "á" by code unit.
        std::vector<int> order(std::size(rows));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // Null sorts before any value: a null against a non-null gives 0 - 1 = -1, and two nulls
        // give 0, which lets the next key decide.
        auto cmp_null = [](bool a_null, bool b_null) { return int(b_null) - int(a_null); };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto& x = rows[a];
            const auto& y = rows[b];
            int c = !x.texto || !y.texto ? cmp_null(!x.texto, !y.texto)
                                         : QString::compare(QString::fromUtf8(x.texto), QString::fromUtf8(y.texto));
            // Negating the result turns the nulls round as well, so a descending key puts them
            // last.
            c = text_descending ? -c : c;
            // The amounts matter only between equal texts. The nested choice turns the three-way
            // result into -1, 0 or 1, so that it can be negated like the text's.
            if (c == 0) {
                c = !x.monto || !y.monto ? cmp_null(!x.monto, !y.monto)
                                         : (*Decimal::parse(QString::fromLatin1(x.monto)) <=>
                                            *Decimal::parse(QString::fromLatin1(y.monto))) < 0
                                             ? -1
                                             : (*Decimal::parse(QString::fromLatin1(x.monto)) ==
                                                        *Decimal::parse(QString::fromLatin1(y.monto))
                                                    ? 0
                                                    : 1);
                c = amount_descending ? -c : c;
            }
            // Two rows equal on both keys are "not less" either way, and stable_sort then keeps
            // their arrival order. Rows 2 and 10, both "B" with -1.00, depend on it.
            return c < 0;
        });
        QStringList out;
        for (int i : order)
            out += QString::number(i + 1);
        return out.join(u',');
    };
    for (const char* sort : {"texto A, monto A", "texto D, monto A", "texto A, monto D", "texto D, monto D"}) {
        SCOPED_TRACE(sort);
        const bool td = QByteArray(sort).contains("texto D"), md = QByteArray(sort).contains("monto D");
        // A stable sort's answer depends on the order it starts from, so the rows return to
        // arrival order before each sort under test. Otherwise ties would carry over the order of
        // the previous one.
        ASSERT_EQ(data.set_sort(QStringLiteral("orden A")), 1);
        ASSERT_EQ(data.sort(), 1);
        ASSERT_EQ(data.set_sort(QString::fromLatin1(sort)), 1);
        ASSERT_EQ(data.sort(), 1);
        EXPECT_EQ(column_text(data, "orden"), expected(td, md));
        // The same keys as expressions, which go the general way.
        ASSERT_EQ(data.set_sort(QStringLiteral("orden A")), 1);
        ASSERT_EQ(data.sort(), 1);
        QString general = QString::fromLatin1(sort);
        // Adding an empty text or zero leaves the values alone but makes each key an expression:
        // "(texto + '') A, (monto + 0) A". Both ways of sorting must then agree, nulls included.
        general.replace(QStringLiteral("texto"), QStringLiteral("(texto + '')")).replace(QStringLiteral("monto"),
                                                                                         QStringLiteral("(monto + 0)"));
        ASSERT_EQ(data.set_sort(general), 1);
        ASSERT_EQ(data.sort(), 1);
        EXPECT_EQ(column_text(data, "orden"), expected(td, md));
    }

    // An amount the column cannot hold in 64 bits still sorts among the others.
    ASSERT_EQ(data.set_sort(QStringLiteral("orden A")), 1);
    ASSERT_EQ(data.sort(), 1);
    // In arrival order, rows 4 and 5 held null and -1.00. Replacing them leaves no null amount in
    // the list, and the two huge ones must land at its ends.
    ASSERT_EQ(data.set_item(4, u"monto", money("-99999999999999999999.99")), 1);
    ASSERT_EQ(data.set_item(5, u"monto", money("99999999999999999999.99")), 1);
    ASSERT_EQ(data.set_sort(QStringLiteral("monto A, orden A")), 1);
    ASSERT_EQ(data.sort(), 1);
    EXPECT_EQ(column_text(data, "monto"),
              QStringLiteral("-99999999999999999999.99,-1.00,-1.00,-0.01,0.10,2.00,2.00,2.00,2.00,99999999999999999999.99"));
}

TEST(DwCompactRows, FiltersAndFindsCompareWhatIsStored)
{
    DwBuffer data(definition());
    append(data, QStringLiteral("Caja"), money("1.50"), 1);
    append(data, QStringLiteral("caja"), money("-1.50"), 2);
    append(data, QStringLiteral("Caja"), money("1.501"), 3); // more decimals than the column
    append(data, QStringLiteral("Bancos"), money("123456789012345678901.00"), 4);
    append(data, Value(), Value(), 5);
    // rows lists the orden values the filter keeps, in ascending order. Row 5 has a null text and
    // amount, so only the conditions on orden can keep it. Row 3 shows that 1.501 is not cut to
    // 1.50 before comparing, and "orden > 1.5" that the literal is not rounded to a whole number,
    // since 2 must pass.
    struct Case {
        const char* filter;
        const char* rows;
    } cases[] = {
        {"monto > 1.5", "3,4"},
        {"monto >= 1.5", "1,3,4"},
        {"monto = 1.501", "3"},
        {"monto < -1", "2"},
        {"1.5 < monto", "3,4"},
        {"monto > 100000000000000000000", "4"},
        {"texto = 'Caja'", "1,3"},
        {"'caja' = texto", "2"},
        {"texto > 'Bancos'", "1,2,3"},
        {"orden = 2 or orden >= 5", "2,5"},
        {"orden > 1.5", "2,3,4,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ASSERT_EQ(data.set_filter(QString::fromLatin1(c.filter)), 1);
        ASSERT_EQ(data.filter(), 1);
        ASSERT_EQ(data.set_sort(QStringLiteral("orden A")), 1);
        ASSERT_EQ(data.sort(), 1);
        EXPECT_EQ(column_text(data, "orden"), QString::fromLatin1(c.rows));
        // Clearing the filter and applying the sort again makes each row number equal to its
        // orden, which the finds below rely on.
        ASSERT_EQ(data.set_filter(QString()), 1);
        ASSERT_EQ(data.filter(), 1);
        ASSERT_EQ(data.sort(), 1);
        const int first = QString::fromLatin1(c.rows).section(u',', 0, 0).toInt();
        // The same condition as a search: forwards it stops at the first row listed, backwards
        // from 5 to 1 at the last. For "monto >= 1.5", with rows 1,3,4, the answers are 1 and 4.
        EXPECT_EQ(data.find(QString::fromLatin1(c.filter), 1, 5), first);
        EXPECT_EQ(data.find(QString::fromLatin1(c.filter), 5, 1), QString::fromLatin1(c.rows).section(u',', -1).toInt());
    }
}
