#pragma once

#include "core/Value.h"
#include "dw/DwColumn.h"
#include "dw/DwColumnData.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace rt {

class DwBuffer;
class DwDefinition;

// Where the reading side of a retrieve writes its rows: item by item, in the definition's
// column order, each row ended by row(). Items go in their column's type at once, as the
// retrieve would convert them, and are gathered in column form: a block of rows is handed to
// the buffer's thread whole, which copies the items as they are held, with no value made per
// item. Texts go straight into the buffer's pools, on the reading thread.
//
// A writer may instead hand each row on as values (the rows of a source for a caller that
// wants them so).
class DwRowWriter {
public:
    // Rows gathered for a buffer, item i of each column being row i.
    struct Block {
        std::vector<DwColumnData> columns;
        int rows = 0;
    };
    // Takes a block; false stops the reading.
    using Handover = std::function<bool(Block&&)>;
    // Whether the rows gathered should go now, the other side having none to take.
    using Wanted = std::function<bool()>;
    using Put = std::function<bool(QList<Value>&&)>;

    // Blocks for `data`'s rows: at most `most` rows each, sooner when `wanted` says so.
    DwRowWriter(DwBuffer& data, Handover handover, Wanted wanted = {}, int most = 256);
    // Each row handed to `put` as values. The writer keeps a reference to `definition`.
    DwRowWriter(const DwDefinition& definition, Put put);

    // The next item of the row.
    void value(const Value& v);
    void null() { value(Value()); }
    // A text; answers its number in the column's texts when it is held as one, k_none
    // otherwise. The number writes the same text again without reading it: a document's
    // number repeated on each of its lines.
    static constexpr std::uint32_t k_none = ~std::uint32_t(0);
    std::uint32_t text(const QString& s);
    std::uint32_t text(std::string_view utf8);
    void text_again(std::uint32_t number);
    // The number text() would answer for `s` in column `column` (from 0), made on any thread
    // while the rows are written on another: the text is then written by text_again() without
    // being read there. k_none when the column does not hold texts as they come.
    std::uint32_t number_of(int column, const QString& s) const;
    std::uint32_t number_of(int column, std::string_view utf8) const;
    // The numbers of several texts at once into `numbers`: rows written on several threads
    // number their new texts together rather than queue for the column's texts one by one.
    void numbers_of(int column, std::span<const std::string_view> utf8, std::uint32_t* numbers) const;
    // A decimal of `units` at `scale` decimals.
    void units(std::int64_t units, int scale);
    void integer(std::int32_t n);
    void date(std::int32_t julian_day);

    // Ends the row; false stops the reading (the taker stopped, or the row had not one item
    // per column).
    bool row();
    // Hands on the rows gathered; false when the taker stopped.
    bool flush();

    // Rows written on several threads at once: a writer apart gathers its blocks for the same
    // buffer, its texts in the same pools, and hands them to `handover`; this writer then
    // hands them on in their order with hand(). Only a writer of blocks has writers apart.
    bool can_write_apart() const { return !put_ && bool(handover_); }
    DwRowWriter apart(Handover handover) const;
    // Hands on the rows gathered here, then `block`; false when the taker stopped.
    bool hand(Block&& block);
    // Whether a row came with more or fewer items than the definition has columns.
    bool misshapen() const { return misshapen_; }

private:
    DwRowWriter(const DwDefinition& definition, const std::vector<DwColumnData>& pools, Handover handover, int most);
    DwColumnData& next();
    // Whether the next item goes into a column of this kind.
    bool next_is(DwColumn::Kind kind) const;
    // Whether column `column` (from 0) holds texts in its pool.
    bool holds_texts(int column) const;
    void start();

    const DwDefinition& def_;
    std::vector<DwColumnData> pools_; // their texts, shared by each block's columns
    Handover handover_;
    Wanted wanted_;
    Put put_;
    int most_ = 256;
    Block block_;
    int item_ = 0;          // of the row being written
    bool started_ = false;  // the row has its place in the block
    bool misshapen_ = false;
    QElapsedTimer held_;    // since the block's first row
    int handed_ = 0;        // rows handed on so far
};

} // namespace rt
