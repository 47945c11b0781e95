#include "dw/DwRowWriter.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"

#include <QVarLengthArray>

namespace rt {

namespace {
// Rows gathered before the other side is asked whether it waits for them: a block of one row
// costs a column's worth of allocations.
constexpr int k_few = 32;
constexpr int k_held_ms = 5;

// A fetched text in UTF-16 without making a text of it, when it is ASCII (nearly all are): the
// pool makes one only for a text it has not seen.
using Utf16 = QVarLengthArray<char16_t, 256>;
bool ascii_into(std::string_view utf8, Utf16& out)
{
    out.resize(qsizetype(utf8.size()));
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80)
            return false;
        out[qsizetype(i)] = c;
    }
    return true;
}
QString from_utf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
} // namespace

DwRowWriter::DwRowWriter(DwBuffer& data, Handover handover, Wanted wanted, int most)
    : def_(data.definition()), handover_(std::move(handover)), wanted_(std::move(wanted)), most_(most)
{
    pools_.reserve(size_t(data.column_count()));
    for (int c = 0; c < data.column_count(); ++c)
        pools_.push_back(DwColumnData::sharing_texts_of(data.column_data(c)));
}

DwRowWriter::DwRowWriter(const DwDefinition& definition, const std::vector<DwColumnData>& pools, Handover handover,
                         int most)
    : def_(definition), handover_(std::move(handover)), most_(most)
{
    pools_.reserve(pools.size());
    for (const DwColumnData& c : pools)
        pools_.push_back(DwColumnData::sharing_texts_of(c));
}

DwRowWriter DwRowWriter::apart(Handover handover) const { return DwRowWriter(def_, pools_, std::move(handover), most_); }

bool DwRowWriter::hand(Block&& block) { return flush() && handover_(std::move(block)); }

DwRowWriter::DwRowWriter(const DwDefinition& definition, Put put)
    : def_(definition), pools_(size_t(definition.column_count())), put_(std::move(put)), most_(1)
{
}

void DwRowWriter::start()
{
    if (block_.columns.empty()) {
        block_.columns.reserve(pools_.size());
        for (const DwColumnData& c : pools_)
            block_.columns.push_back(DwColumnData::sharing_texts_of(c, most_));
        held_.start();
    }
    for (DwColumnData& c : block_.columns)
        c.append_null();
    started_ = true;
}

DwColumnData& DwRowWriter::next()
{
    if (!started_)
        start();
    return block_.columns[size_t(item_++)];
}

bool DwRowWriter::next_is(DwColumn::Kind kind) const
{
    return item_ < def_.column_count() && def_.columns[item_].kind == kind;
}

void DwRowWriter::value(const Value& v)
{
    if (item_ >= def_.column_count()) {
        misshapen_ = true;
        return;
    }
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
    Utf16 ascii;
    if (!next_is(DwColumn::Kind::Char) || !ascii_into(utf8, ascii))
        return text(from_utf8(utf8));
    DwColumnData& data = next();
    data.set_text(block_.rows, QStringView(ascii.data(), ascii.size()));
    return data.in_form(block_.rows) ? std::uint32_t(data.raw(block_.rows)) : k_none;
}

void DwRowWriter::text_again(std::uint32_t number)
{
    if (item_ >= def_.column_count()) {
        misshapen_ = true;
        return;
    }
    next().set_text_number(block_.rows, number);
}

void DwRowWriter::units(std::int64_t n, int scale)
{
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
    Utf16 ascii;
    if (!ascii_into(utf8, ascii))
        return pools_[size_t(column)].number_of(from_utf8(utf8));
    return pools_[size_t(column)].number_of(QStringView(ascii.data(), ascii.size()));
}

bool DwRowWriter::holds_texts(int column) const
{
    return column >= 0 && column < def_.column_count() && def_.columns[column].kind == DwColumn::Kind::Char;
}

bool DwRowWriter::row()
{
    if (!started_)
        start();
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
        block_ = Block{};
        return put_(std::move(values));
    }
    if (block_.rows >= most_ || (wanted_ && (block_.rows >= k_few || held_.elapsed() >= k_held_ms) && wanted_()))
        return flush();
    return true;
}

bool DwRowWriter::flush()
{
    if (block_.rows == 0 || put_)
        return true;
    Block full = std::move(block_);
    block_ = Block{};
    return handover_(std::move(full));
}

} // namespace rt
