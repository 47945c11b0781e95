#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rt {

// Breaks texts into the lines that fit a width, measured with one set of font metrics for every
// device: those of an image at 96 dots per inch, the layout's own unit. The layout decides the
// lines and the rows' heights once, and the screen, the print preview, the printer and the PDF
// draw those lines as they are, so their pages break alike.
//
// Lines break at spaces; a word wider than the width breaks between letters; a line feed
// starts a new line. Texts of the Latin-1 letters are measured by adding their letters'
// advances, which costs a table look-up per letter; other texts go through Qt's text layout
// once per distinct text.
class DwTextWrap {
public:
    DwTextWrap(const QFont& font, double width);

    const QFont& font() const { return font_; }
    double width() const { return width_; }
    // Distance between the tops of two lines.
    double line_height() const { return line_height_; }
    // Width of a text on one line, as the wrapping measures it.
    double advance(const QString& text) const;

    // The lines of `text` (one, the text itself, when it fits).
    QStringList wrap(const QString& text) const;
    // How many lines wrap() gives. A report repeats its texts on many rows: one it measured
    // lately is answered from where its data lies, without measuring it again.
    qsizetype line_count(const QString& text) const;
    // The same for text number `number` of the pool of serial `pool`: a text is measured once
    // by its number, however far apart the rows that show it.
    qsizetype line_count(const QString& text, std::uint64_t pool, std::uint32_t number) const;

private:
    double letter(char16_t c) const;
    // The same, the table's look-up inline.
    double measure(char16_t c) const
    {
        const double a = advances_[c];
        return std::isnan(a) ? letter(c) : a; // not yet measured
    }
    qsizetype measured_lines(const QString& text) const;
    // Calls line(paragraph, first, end) for each line of a text of Latin-1 letters, as wrap()
    // breaks it.
    template <typename Line>
    void break_latin1(const QString& text, Line&& line) const;
    template <typename Line>
    void break_paragraph(QStringView paragraph, Line& line) const;
    QStringList wrap_shaped(const QString& text) const;

    QFont font_;
    double width_;
    double line_height_;
    mutable std::array<double, 256> advances_;
    mutable QHash<QString, QStringList> shaped_; // texts beyond Latin-1, by text
    // Texts counted lately, each kept (so its data, and where it lies, stays its own) with its
    // count.
    struct Counted {
        QString text;
        qsizetype lines = 0;
    };
    mutable std::array<Counted, 512> counted_;
    // Counts by number for the few pools lately measured: 0 not yet counted, else the count
    // (texts of more lines than a byte holds are counted each time).
    struct ByNumber {
        std::uint64_t pool = 0;
        std::vector<std::uint8_t> lines;
    };
    mutable std::array<ByNumber, 4> by_number_;
    mutable std::size_t next_pool_ = 0;
};

} // namespace rt
