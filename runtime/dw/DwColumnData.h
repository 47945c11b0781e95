#pragma once

#include "core/Value.h"
#include "dw/DwStringPool.h"
#include "platform/GrowingArray.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rt {

// The items of one column, by row id, stored compactly: texts as numbers into the column's
// pool of distinct texts, decimals as 64-bit integers at the column's scale, dates and times
// as integers, nulls as bits. What the items are is decided by the first item that is not
// null (a column holds one type nearly always); an item that does not fit that form exactly
// (another type, another scale, a decimal beyond 64 bits, a date beyond the integer's range)
// is kept aside as it is, so nothing read back ever differs from what was stored.
class DwColumnData {
public:
    // How the column's items are held.
    enum class Form : std::uint8_t { Empty, Text, Scaled, Int16, Int32, Int64, Double, Boolean, Date, Time, DateTime };

    DwColumnData();
    DwColumnData(DwColumnData&&) noexcept = default;
    DwColumnData& operator=(DwColumnData&&) noexcept = default;

    int size() const { return size_; }
    // One more row id, null.
    void append_null();
    void clear();

    Value get(int id) const;
    void set(int id, const Value& v);
    // The same as set() with the value these make, without making it.
    void set_text(int id, const QString& text);
    // A text that is not null, given as a view: made into a text only when the pool lacks it.
    void set_text(int id, QStringView text);
    // The text numbered so in the pool.
    void set_text_number(int id, std::uint32_t number);
    void set_units(int id, std::int64_t units, int scale);
    void set_long(int id, std::int32_t n);
    void set_date(int id, std::int32_t julian_day);
    // Item `i` of `rows` as item `id` here: copied as held when both hold it alike, as a
    // value otherwise.
    void set_from(int id, const DwColumnData& rows, int i);
    // The same as one more row id: a retrieve's rows come in this way.
    void append_from(const DwColumnData& rows, int i);
    // Items `first` .. `first` + `count` - 1 of `rows` so.
    void append_from(const DwColumnData& rows, int first, int count);
    // An empty column whose texts go into `other`'s pool: rows gathered on another thread then
    // carry their texts' numbers in it, which the other column takes as they are. It makes
    // room for `rows` rows at once: a block of rows is gathered without growing.
    static DwColumnData sharing_texts_of(const DwColumnData& other, int rows = 0);
    // The number of `text` in the column's pool, added when new; safe on any thread.
    std::uint32_t number_of(const QString& text) const { return pool_->intern(text); }
    std::uint32_t number_of(QStringView text) const { return pool_->intern(text); }
    void numbers_of(std::span<const QStringView> texts, std::uint32_t* numbers) const { pool_->intern(texts, numbers); }
    bool is_null(int id) const { return bit(nulls_, id); }

    // For reading without building values: the form, whether the item of `id` is held in it
    // (neither null nor kept aside), and the integer it is held as (a text's number in the
    // pool, a decimal's units at scale(), a day, a millisecond...).
    Form form() const { return form_; }
    int scale() const { return scale_; }
    bool in_form(int id) const { return !bit(nulls_, id) && !bit(aside_bits_, id); }
    std::int64_t raw(int id) const;
    const DwStringPool& texts() const { return *pool_; }
    // The text of `id` in the pool, or null when the item is not a text held there.
    const QString* text(int id) const
    {
        return form_ == Form::Text && in_form(id) ? &pool_->at(std::uint32_t(narrow_[size_t(id)])) : nullptr;
    }

private:
    // Whether item `i` of `rows` can be copied here as it is held, this column taking its form
    // when it has none yet.
    bool takes_as_held(const DwColumnData& rows, int i);
    // Whether `rows` holds its items in this column's form: then they are copied as they lie.
    bool holds_alike(const DwColumnData& rows) const;

    static bool bit(const std::vector<std::uint64_t>& bits, int id) { return (bits[size_t(id) >> 6] >> (id & 63)) & 1u; }
    // Bits `first` .. `first` + `count` - 1 of `from` as bits `at` on of `to`, whose bits from
    // `at` on are clear.
    static void append_bits(std::vector<std::uint64_t>& to, int at, const std::vector<std::uint64_t>& from, int first,
                            int count);
    static void set_bit(std::vector<std::uint64_t>& bits, int id, bool on)
    {
        const std::uint64_t mask = std::uint64_t(1) << (id & 63);
        std::uint64_t& word = bits[size_t(id) >> 6];
        word = on ? word | mask : word & ~mask;
    }
    void adopt(const Value& v);
    void adopt(Form form, int scale);
    bool store(int id, const Value& v);
    // Holds `raw` in the column's form as item `id`, neither null nor aside.
    void put(int id, std::int64_t raw);
    // Item `id` held as raw() when the column holds `form` at `scale` (or nothing yet), set
    // as value() otherwise.
    template <typename Raw, typename Make>
    void set_held(int id, Form form, int scale, Raw raw, Make value);

    explicit DwColumnData(std::shared_ptr<DwStringPool> pool);

    Form form_ = Form::Empty;
    int scale_ = 0; // of Scaled
    int size_ = 0;
    int room_ = 0; // rows made room for when the form is taken
    std::vector<std::uint64_t> nulls_;      // bit per id
    std::vector<std::uint64_t> aside_bits_; // bit per id: the item is in aside_
    std::unordered_map<int, Value> aside_;
    // Grown without copying: a large retrieve appends here on the window's thread.
    GrowingArray<std::int32_t> narrow_; // Text, Int16, Int32, Boolean, Date, Time
    GrowingArray<std::int64_t> wide_;   // Scaled, Int64, Double, DateTime
    std::shared_ptr<DwStringPool> pool_;
};

} // namespace rt
