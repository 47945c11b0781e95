/*
 * Stores one column's items as plain numbers in an array whose form is fixed by the first value
 * that has one. A row is null, kept aside as a whole Value in a map, or held as a number in
 * narrow_ or wide_, and two bit sets tell which. Setters adopt a form while there is none; later
 * values that do not fit it go aside, and the form stays until clear(). get() rebuilds the Value
 * from whichever place holds it. Copies between columns move the numbers directly when both sides
 * give them the same meaning, and otherwise go through get() and set().
 */
#include "dw/DwColumnData.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

namespace rt {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Days of a date-time held as wall-clock milliseconds stay well inside 64 bits.
constexpr std::int64_t kMaxDays = std::numeric_limits<std::int64_t>::max() / kMsPerDay - 1;

// Decides which of the two arrays a form uses, so reading, writing and appending must all ask it.
// Empty also answers false although it uses neither array, so code that can meet Empty has to test
// for it separately.
bool narrow_form(DwColumnData::Form f)
{
    using F = DwColumnData::Form;
    return f == F::Text || f == F::Int16 || f == F::Int32 || f == F::Boolean || f == F::Date || f == F::Time;
}

bool fits_int32(std::int64_t n)
{
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

DwColumnData::DwColumnData() : pool_(std::make_shared<DwStringPool>()) {}

DwColumnData::DwColumnData(std::shared_ptr<DwStringPool> pool) : pool_(std::move(pool)) {}

// Sharing the pool lets text numbers be copied between the two columns without looking the texts
// up again. `rows` is a reservation, not a limit; it is kept in room_ because the item array is
// not known until a form is adopted.
DwColumnData DwColumnData::sharing_texts_of(const DwColumnData& other, int rows)
{
    DwColumnData c(other.pool_);
    c.room_ = rows;
    c.nulls_.reserve(size_t(rows + 63) / 64);
    c.aside_bits_.reserve(size_t(rows + 63) / 64);
    return c;
}

void DwColumnData::append_null()
{
    // Each word of bits covers 64 rows, so a new one is needed at rows 0, 64, 128 and so on.
    if ((size_ & 63) == 0) {
        nulls_.push_back(0);
        aside_bits_.push_back(0);
    }
    set_bit(nulls_, size_, true);
    // The zero is a placeholder that keeps array positions equal to row ids. Without a form there
    // is no array to fill yet; adopt() supplies the zeros later.
    if (narrow_form(form_))
        narrow_.push_back(0);
    else if (form_ != Form::Empty)
        wide_.push_back(0);
    ++size_;
}

// With the form gone, the next value chooses one anew. room_ is kept, so that adoption reserves
// the same space again. A shared pool is replaced, not emptied, because the other columns' text
// numbers still refer to it.
void DwColumnData::clear()
{
    form_ = Form::Empty;
    scale_ = 0;
    size_ = 0;
    nulls_ = {};
    aside_bits_ = {};
    aside_ = {};
    narrow_ = {};
    wide_ = {};
    // A pool another column shares stays with it.
    if (pool_.use_count() == 1)
        pool_->clear();
    else
        pool_ = std::make_shared<DwStringPool>();
}

// Both bits must be looked at before the array, whose number for a null or aside row is a
// placeholder or left over from an earlier item.
Value DwColumnData::get(int id) const
{
    if (bit(nulls_, id))
        return {};
    if (bit(aside_bits_, id))
        return aside_.at(id);
    const size_t i = size_t(id);
    switch (form_) {
    case Form::Text: return Value(pool_->at(std::uint32_t(narrow_[i])));
    case Form::Scaled: return Value(Decimal::from_scaled(wide_[i], scale_));
    case Form::Int16: return Value(std::int16_t(narrow_[i]));
    case Form::Int32: return Value(std::int32_t(narrow_[i]));
    case Form::Int64: return Value(std::int64_t(wide_[i]));
    case Form::Double: return Value(std::bit_cast<double>(wide_[i]));
    case Form::Boolean: return Value(narrow_[i] != 0);
    case Form::Date: return Value(QDate::fromJulianDay(narrow_[i]));
    case Form::Time: return Value(QTime::fromMSecsSinceStartOfDay(narrow_[i]));
    case Form::DateTime: {
        const std::int64_t w = wide_[i];
        // Rounds down, so that the time of day is not negative for moments before Julian day 0: w
        // = -1 gives day -1 and 86399999 ms, where plain division would give day 0 and -1 ms.
        const std::int64_t day = w >= 0 ? w / kMsPerDay : -((-w + kMsPerDay - 1) / kMsPerDay);
        return Value(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(w - day * kMsPerDay))));
    }
    case Form::Empty: break;
    }
    return {};
}

// Has a meaning only for a row held in the array, neither null nor aside. Both widths are answered
// as 64 bits, and put() narrows them again.
std::int64_t DwColumnData::raw(int id) const { return narrow_form(form_) ? narrow_[size_t(id)] : wide_[size_t(id)]; }

void DwColumnData::adopt(const Value& v)
{
    switch (v.type()) {
    case Value::Type::String: return adopt(Form::Text, 0);
    // The first decimal's scale becomes the whole column's: after 12.50, a 3.1 or a 3.125 is kept
    // aside.
    case Value::Type::Decimal: return adopt(Form::Scaled, v.to_decimal()->scale());
    case Value::Type::Int: return adopt(Form::Int16, 0);
    case Value::Type::Long: return adopt(Form::Int32, 0);
    case Value::Type::LongLong: return adopt(Form::Int64, 0);
    case Value::Type::Double: return adopt(Form::Double, 0);
    case Value::Type::Boolean: return adopt(Form::Boolean, 0);
    case Value::Type::Date: return adopt(Form::Date, 0);
    case Value::Type::Time: return adopt(Form::Time, 0);
    case Value::Type::DateTime: return adopt(Form::DateTime, 0);
    default: return; // objects stay aside
    }
}

// The rows so far are null or aside, since no form existed, so zeros serve as their placeholders.
void DwColumnData::adopt(Form form, int scale)
{
    form_ = form;
    scale_ = scale;
    // A column can have outgrown the expected number of rows before its first value arrives, hence
    // the larger of the two.
    const size_t room = size_t(std::max(room_, size_));
    if (narrow_form(form_)) {
        narrow_.reserve(room);
        narrow_.assign(size_t(size_), 0);
    } else {
        wide_.reserve(room);
        wide_.assign(size_t(size_), 0);
    }
}

// Answers false when the form cannot give the value back exactly; set() then keeps it aside. The
// bits are left to the caller, and `v` must not be null.
bool DwColumnData::store(int id, const Value& v)
{
    const size_t i = size_t(id);
    const Value::Type t = v.type();
    switch (form_) {
    case Form::Text:
        if (t != Value::Type::String)
            return false;
        narrow_[i] = std::int32_t(pool_->intern(v.to_string()));
        return true;
    case Form::Scaled: {
        if (t != Value::Type::Decimal)
            return false;
        const Decimal d = *v.to_decimal();
        const Decimal::Coefficient c = d.coefficient();
        // Only the coefficient is stored, 12.50 as 1250 at scale 2. A 12.5 is refused, not
        // rescaled, so that it reads back with its own scale. The range is checked before the cast
        // to 64 bits.
        if (!d.is_valid() || d.scale() != scale_ || c < std::numeric_limits<std::int64_t>::min() ||
            c > std::numeric_limits<std::int64_t>::max())
            return false;
        wide_[i] = std::int64_t(c);
        return true;
    }
    case Form::Int16:
    case Form::Int32:
        // The type must match exactly. An Int would fit a Long's array but would come back as a
        // Long.
        if (t != (form_ == Form::Int16 ? Value::Type::Int : Value::Type::Long))
            return false;
        narrow_[i] = std::int32_t(*v.to_int64());
        return true;
    case Form::Int64:
        if (t != Value::Type::LongLong)
            return false;
        wide_[i] = *v.to_int64();
        return true;
    case Form::Double:
        if (t != Value::Type::Double)
            return false;
        wide_[i] = std::bit_cast<std::int64_t>(*v.to_double());
        return true;
    case Form::Boolean:
        if (t != Value::Type::Boolean)
            return false;
        narrow_[i] = *v.to_bool() ? 1 : 0;
        return true;
    case Form::Date: {
        if (t != Value::Type::Date)
            return false;
        const auto d = v.to_date(); // none for an invalid date, which stays aside
        if (!d || !fits_int32(d->toJulianDay()))
            return false;
        narrow_[i] = std::int32_t(d->toJulianDay());
        return true;
    }
    case Form::Time: {
        if (t != Value::Type::Time)
            return false;
        const QTime time = *v.to_time();
        if (!time.isValid())
            return false;
        narrow_[i] = time.msecsSinceStartOfDay();
        return true;
    }
    case Form::DateTime: {
        if (t != Value::Type::DateTime)
            return false;
        const QDateTime dt = *v.to_datetime();
        // Only local times qualify, because the number has no place for an offset or zone, and the
        // limit on days keeps the multiplication below from overflowing.
        if (!dt.isValid() || dt.timeSpec() != Qt::LocalTime || std::abs(dt.date().toJulianDay()) > kMaxDays)
            return false;
        // Held as wall-clock time, which must read back as the same instant: an hour the
        // clock repeats when it goes back stays aside.
        const QDateTime again(dt.date(), dt.time());
        if (again.toMSecsSinceEpoch() != dt.toMSecsSinceEpoch())
            return false;
        // Julian day 2 at 01:00 becomes 2 * 86400000 + 3600000 = 176400000, which get() splits
        // again.
        wide_[i] = dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay();
        return true;
    }
    case Form::Empty: break;
    }
    return false;
}

// Writes a number already known to suit the current form and makes the row count as held: an aside
// value is dropped and the null bit cleared, or get() would go on answering the old state.
void DwColumnData::put(int id, std::int64_t raw)
{
    if (bit(aside_bits_, id)) {
        aside_.erase(id);
        set_bit(aside_bits_, id, false);
    }
    set_bit(nulls_, id, false);
    if (narrow_form(form_))
        narrow_[size_t(id)] = std::int32_t(raw);
    else
        wide_[size_t(id)] = raw;
}

// Common path of the typed setters. `raw` and `value` are functions so that only the one needed
// runs: no Value is built when the form matches, and no text is put in the pool by `raw` when it
// does not. The scale is compared too, though it matters for decimals only.
template <typename Raw, typename Make>
void DwColumnData::set_held(int id, Form form, int scale, Raw raw, Make value)
{
    if (form_ == Form::Empty)
        adopt(form, scale);
    if (form_ == form && scale_ == scale)
        put(id, raw());
    else
        set(id, value());
}

void DwColumnData::set_text(int id, const QString& text)
{
    set_held(id, Form::Text, 0, [&] { return pool_->intern(text); }, [&] { return Value(text); });
}

void DwColumnData::set_text(int id, QStringView text)
{
    set_held(id, Form::Text, 0, [&] { return pool_->intern(text); }, [&] { return Value(text.toString()); });
}

// `number` must come from this column's own pool; it is stored without a check.
void DwColumnData::set_text_number(int id, std::uint32_t number)
{
    set_held(id, Form::Text, 0, [&] { return number; }, [&] { return Value(pool_->at(number)); });
}

// Units are counted at the given scale: 1250 with scale 2 is 12.50. In a column of another scale
// the item goes through set() and ends up aside.
void DwColumnData::set_units(int id, std::int64_t units, int scale)
{
    set_held(id, Form::Scaled, scale, [&] { return units; }, [&] { return Value(Decimal::from_scaled(units, scale)); });
}

void DwColumnData::set_long(int id, std::int32_t n)
{
    set_held(id, Form::Int32, 0, [&] { return n; }, [&] { return Value(n); });
}

void DwColumnData::set_date(int id, std::int32_t julian_day)
{
    set_held(id, Form::Date, 0, [&] { return julian_day; }, [&] { return Value(QDate::fromJulianDay(julian_day)); });
}

// More than a test: a column without a form takes on the form of `rows` here, so even its first
// item can be copied directly.
bool DwColumnData::takes_as_held(const DwColumnData& rows, int i)
{
    // An item held in a form is one whose value takes that form here too (see adopt), so
    // copying it as held stores what set() would.
    if (!rows.in_form(i))
        return false;
    if (form_ == Form::Empty)
        adopt(rows.form_, rows.scale_);
    return holds_alike(rows);
}

bool DwColumnData::holds_alike(const DwColumnData& rows) const
{
    return form_ == rows.form_ && scale_ == rows.scale_ && (form_ != Form::Text || pool_ == rows.pool_);
}

void DwColumnData::set_from(int id, const DwColumnData& rows, int i)
{
    if (takes_as_held(rows, i))
        put(id, rows.raw(i));
    else
        set(id, rows.get(i));
}

void DwColumnData::append_from(const DwColumnData& rows, int i)
{
    // Any adoption happens inside this call, before the row is added, so the array has size_
    // entries and the pushed item lands at the new row's position.
    if (takes_as_held(rows, i)) {
        if ((size_ & 63) == 0) {
            nulls_.push_back(0);
            aside_bits_.push_back(0);
        }
        if (narrow_form(form_))
            narrow_.push_back(rows.narrow_[size_t(i)]);
        else
            wide_.push_back(rows.wide_[size_t(i)]);
        ++size_;
        return;
    }
    // set() needs an existing row, so a null is appended first and then replaced; a null source
    // item is finished at once.
    append_null();
    if (!rows.is_null(i))
        set(size_ - 1, rows.get(i));
}

void DwColumnData::append_from(const DwColumnData& rows, int first, int count)
{
    // A column still without a form goes row by row for this whole call, and so does a source with
    // anything aside, even outside the range asked for.
    if (form_ == Form::Empty || !holds_alike(rows) || !rows.aside_.empty()) {
        for (int i = first; i < first + count; ++i)
            append_from(rows, i);
        return;
    }
    // Held alike and none kept aside: the nulls' bits and the items are copied as they lie.
    const size_t words = (size_t(size_) + size_t(count) + 63) / 64;
    // The added words must start clear because append_bits() only turns bits on. The aside bits
    // need no copying, as the source has none set.
    nulls_.resize(words, 0);
    aside_bits_.resize(words, 0);
    append_bits(nulls_, size_, rows.nulls_, first, count);
    if (narrow_form(form_))
        narrow_.append(&rows.narrow_[size_t(first)], size_t(count));
    else
        wide_.append(&rows.wide_[size_t(first)], size_t(count));
    size_ += count;
}

void DwColumnData::append_bits(std::vector<std::uint64_t>& to, int at, const std::vector<std::uint64_t>& from,
                               int first, int count)
{
    // The 64 bits of `from` from `pos` on, those past its end clear.
    const auto word_at = [&](int pos) {
        const size_t w = size_t(pos) >> 6;
        const int shift = pos & 63;
        std::uint64_t bits = w < from.size() ? from[w] >> shift : 0;
        // With shift 0 the word is already complete, and shifting by 64 would be undefined; the
        // mask below avoids the same for n = 64.
        if (shift != 0 && w + 1 < from.size())
            bits |= from[w + 1] << (64 - shift);
        return bits;
    };
    // Each turn fills the rest of one target word. With at = 60 and count = 10, the first turn
    // copies 4 bits to positions 60 to 63 and the second copies 6 to the start of the next word.
    for (int k = 0; k < count;) {
        const int pos = at + k;
        const int shift = pos & 63;
        const int n = std::min(64 - shift, count - k);
        const std::uint64_t mask = n == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
        to[size_t(pos) >> 6] |= (word_at(first + k) & mask) << shift;
        k += n;
    }
}

void DwColumnData::set(int id, const Value& v)
{
    // A null does not choose a form, so leading nulls leave the choice to the first real value. An
    // object chooses none either and goes aside.
    if (!v.is_null() && form_ == Form::Empty)
        adopt(v);
    const bool aside = !v.is_null() && !store(id, v);
    // The old aside bit tells whether the map has an entry to erase, so it is read here before
    // being overwritten below. Setting a null leaves the array's old number in place, hidden by
    // the null bit.
    if (aside)
        aside_[id] = v;
    else if (bit(aside_bits_, id))
        aside_.erase(id);
    set_bit(aside_bits_, id, aside);
    set_bit(nulls_, id, v.is_null());
}

} // namespace rt
