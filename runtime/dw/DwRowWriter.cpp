/*
 * Gathers the items of fetched rows in column form and moves them on in blocks or, for a writer
 * made with a Put, as one list of values per row. The item methods take their column from next(),
 * which opens the row through start() at its first item and moves item_ on. row() checks that the
 * row is whole, counts it and decides whether flush() sends the block now. Block columns share
 * their texts with pools_, so a number made by number_of() or text() can later go to text_again()
 * for the same column. misshapen_ is not cleared once set, so row() then keeps answering false.
 */
#include "dw/DwRowWriter.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

namespace rt {

namespace {
// Rows gathered before the other side is asked whether it waits for them: a block of one row
// costs a column's worth of allocations.
constexpr int k_few = 32;
// Looked at only when a row ends: a block of fewer than k_few rows is offered once its first row
// is this old.
constexpr int k_held_ms = 5;

// Fetched texts are read into UTF-16 without making texts of them: the pool makes one only
// for a text it has not seen. Read as QString::fromUtf8 reads them; nearly all are ASCII.
QStringDecoder utf8_decoder() { return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); }
bool is_ascii(std::string_view t)
{
    // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and pass as
    // ASCII.
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
// The room `utf8` takes in UTF-16 at most.
size_t utf16_room(QStringDecoder& decoder, std::string_view utf8)
{
    // ASCII takes one unit a byte. For other texts this is an upper bound, and the text may end
    // short of it.
    return is_ascii(utf8) ? utf8.size() : size_t(decoder.requiredSpace(qsizetype(utf8.size())));
}
// `utf8` in UTF-16 at `out`, which has its room; answers where it ends.
char16_t* utf16_into(QStringDecoder& decoder, std::string_view utf8, char16_t* out)
{
    // Widening byte by byte is right only for ASCII, where a byte is its own UTF-16 unit.
    if (is_ascii(utf8))
        return std::copy(utf8.begin(), utf8.end(), out);
    QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    return reinterpret_cast<char16_t*>(end);
}
// `utf8` in UTF-16 in `room`.
QStringView utf16_of(std::string_view utf8, QVarLengthArray<char16_t, 256>& room)
{
    QStringDecoder decoder = utf8_decoder();
    // The view answered points into `room`, so it holds only until `room` is resized or goes.
    room.resize(qsizetype(utf16_room(decoder, utf8)));
    return QStringView(room.data(), utf16_into(decoder, utf8, room.data()));
}
} // namespace

DwRowWriter::DwRowWriter(DwBuffer& data, Handover handover, Wanted wanted, int most)
    : def_(data.definition()), handover_(std::move(handover)), wanted_(std::move(wanted)), most_(most)
{
    pools_.reserve(size_t(data.column_count()));
    for (int c = 0; c < data.column_count(); ++c)
        pools_.push_back(DwColumnData::sharing_texts_of(data.column_data(c)));
}

// No Wanted is set here, so a writer apart hands on a block only when it is full or flushed.
DwRowWriter::DwRowWriter(const DwDefinition& definition, const std::vector<DwColumnData>& pools, Handover handover,
                         int most)
    : def_(definition), handover_(std::move(handover)), most_(most)
{
    pools_.reserve(pools.size());
    for (const DwColumnData& c : pools)
        pools_.push_back(DwColumnData::sharing_texts_of(c));
}

DwRowWriter DwRowWriter::apart(Handover handover) const { return DwRowWriter(def_, pools_, std::move(handover), most_); }

// The rows gathered here came before `block`, so they go first; if the taker stops at them,
// `block` is not handed on.
bool DwRowWriter::hand(Block&& block) { return flush() && handover_(std::move(block)); }

DwRowWriter::DwRowWriter(const DwDefinition& definition, Put put)
    : def_(definition), pools_(size_t(definition.column_count())), put_(std::move(put)), most_(1)
{
}

void DwRowWriter::start()
{
    // No columns means a new block, as flush() and the Put path leave an empty one behind.
    if (block_.columns.empty()) {
        block_.columns.reserve(pools_.size());
        for (const DwColumnData& c : pools_)
            block_.columns.push_back(DwColumnData::sharing_texts_of(c, most_));
        held_.start();
    }
    // Each column gets a null for the row, which the setters then overwrite at index block_.rows.
    // A row that row() refuses leaves these places behind uncounted, so Block::rows tells how many
    // rows are whole.
    for (DwColumnData& c : block_.columns)
        c.append_null();
    started_ = true;
}

DwColumnData& DwRowWriter::next()
{
    // item_ is not checked here; callers first make sure that it is below the column count.
    if (!started_)
        start();
    return block_.columns[size_t(item_++)];
}

bool DwRowWriter::next_is(DwColumn::Kind kind) const
{
    // False past the last column too, so the typed writers fall through to value(), which marks
    // the row misshapen.
    return item_ < def_.column_count() && def_.columns[item_].kind == kind;
}

void DwRowWriter::value(const Value& v)
{
    if (item_ >= def_.column_count()) {
        misshapen_ = true;
        return;
    }
    // Taken before next(), which moves item_ to the following column.
    const DwColumn& column = def_.columns[item_];
    DwColumnData& data = next();
    if (column.takes_as_is(v)) {
        data.set(block_.rows, v);
    } else {
        const std::optional<Value> in_type = column.coerce(v); // a value the column cannot take stays as it came
        data.set(block_.rows, in_type ? *in_type : v);
    }
}

std::uint32_t DwRowWriter::text(const QString& s)
{
    if (next_is(DwColumn::Kind::Char)) {
        DwColumnData& data = next();
        data.set_text(block_.rows, s);
        return data.in_form(block_.rows) ? std::uint32_t(data.raw(block_.rows)) : k_none;
    }
    value(Value(s));
    return k_none;
}

std::uint32_t DwRowWriter::text(std::string_view utf8)
{
    QVarLengthArray<char16_t, 256> room;
    if (!next_is(DwColumn::Kind::Char))
        return text(utf16_of(utf8, room).toString());
    DwColumnData& data = next();
    data.set_text(block_.rows, utf16_of(utf8, room));
    return data.in_form(block_.rows) ? std::uint32_t(data.raw(block_.rows)) : k_none;
}

void DwRowWriter::text_again(std::uint32_t number)
{
    if (item_ >= def_.column_count()) {
        misshapen_ = true;
        return;
    }
    // The column's kind is not checked: `number` must come from this same column's texts and not
    // be k_none.
    next().set_text_number(block_.rows, number);
}

void DwRowWriter::units(std::int64_t n, int scale)
{
    // Only a scale no smaller than the column's goes straight in. For a column of 2 decimals,
    // 12345 at scale 3 does, while 125 at scale 1 goes through a Decimal and value().
    if (next_is(DwColumn::Kind::Decimal) && scale >= def_.columns[item_].scale)
        next().set_units(block_.rows, n, scale);
    else
        value(Value(Decimal::from_scaled(n, scale)));
}

void DwRowWriter::integer(std::int32_t n)
{
    if (next_is(DwColumn::Kind::Long))
        next().set_long(block_.rows, n);
    else
        value(Value(n));
}

void DwRowWriter::date(std::int32_t julian_day)
{
    if (next_is(DwColumn::Kind::Date))
        next().set_date(block_.rows, julian_day);
    else
        value(Value(QDate::fromJulianDay(julian_day)));
}

std::uint32_t DwRowWriter::number_of(int column, const QString& s) const
{
    return holds_texts(column) ? pools_[size_t(column)].number_of(s) : k_none;
}

std::uint32_t DwRowWriter::number_of(int column, std::string_view utf8) const
{
    if (!holds_texts(column))
        return k_none;
    QVarLengthArray<char16_t, 256> room;
    return pools_[size_t(column)].number_of(utf16_of(utf8, room));
}

void DwRowWriter::numbers_of(int column, std::span<const std::string_view> utf8, std::uint32_t* numbers) const
{
    if (!holds_texts(column)) {
        std::fill_n(numbers, utf8.size(), k_none);
        return;
    }
    // All in one buffer.
    QStringDecoder decoder = utf8_decoder();
    // The room is summed first so that the buffer never grows: growing would move it from under
    // the views already made.
    size_t room = 0;
    for (const std::string_view t : utf8)
        room += utf16_room(decoder, t);
    std::vector<char16_t> utf16(room);
    std::vector<QStringView> texts;
    texts.reserve(utf8.size());
    char16_t* at = utf16.data();
    for (const std::string_view t : utf8) {
        char16_t* end = utf16_into(decoder, t, at);
        texts.emplace_back(at, end);
        // The next text starts where this one ended, not where its room did, so unused room
        // gathers at the end.
        at = end;
    }
    pools_[size_t(column)].numbers_of(texts, numbers);
}

bool DwRowWriter::holds_texts(int column) const
{
    return column >= 0 && column < def_.column_count() && def_.columns[column].kind == DwColumn::Kind::Char;
}

bool DwRowWriter::row()
{
    if (!started_)
        start();
    // Finds rows that are too short. With 3 columns and 4 items item_ stays at 3, and it is
    // value() or text_again() that set the flag.
    if (item_ != def_.column_count())
        misshapen_ = true;
    if (misshapen_)
        return false;
    item_ = 0;
    started_ = false;
    ++block_.rows;
    if (put_) {
        QList<Value> values;
        values.reserve(def_.column_count());
        for (const DwColumnData& c : block_.columns)
            values.append(c.get(0));
        // A block here holds a single row, read above at index 0; dropping it makes start() build
        // fresh columns for the next.
        block_ = Block{};
        return put_(std::move(values));
    }
    // The first rows go one by one while the taker waits: a first party or day of a few rows
    // shows at once, not when the next part, read and sorted apart, adds the rest of a block.
    if (block_.rows >= most_
        || (wanted_ && (handed_ < k_few || block_.rows >= k_few || held_.elapsed() >= k_held_ms) && wanted_()))
        return flush();
    return true;
}

bool DwRowWriter::flush()
{
    // With nothing gathered there is nobody to ask, so the answer is to go on.
    if (block_.rows == 0 || put_)
        return true;
    handed_ += block_.rows;
    Block full = std::move(block_);
    // The emptied block makes start() build new columns and restart held_ at the next row.
    block_ = Block{};
    return handover_(std::move(full));
}

} // namespace rt
