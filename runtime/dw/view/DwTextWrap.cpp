#include "dw/view/DwTextWrap.h"

#include <cstdint>

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace rt {

namespace {

// The layout's device: 96 dots per inch whatever the screen's resolution.
const QImage& device()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780); // 96.01 dots per inch, rounded to 96
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return image;
}

bool is_space(QChar c) { return c == u' ' || c == u'\t'; }

// How wide a line may be: its width, and a hair more for the sums of advances.
double fill_limit(double width) { return width * (1 + 1e-9) + 1e-9; }

// A letter the advance table measures: Latin-1 but its control characters.
bool measured(char16_t u) { return u >= 32 && u < 256 && !(u >= 127 && u < 160); }

// Texts of letters the table measures, and line breaks.
bool is_latin1(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!measured(u) && u != u'\n' && u != u'\r' && u != u'\t')
            return false;
    }
    return true;
}

QString right_trimmed(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && (is_space(s[n - 1]) || s[n - 1] == QChar::LineSeparator))
        --n;
    return s.first(n).toString().replace(u'\t', u' ');
}

} // namespace

DwTextWrap::DwTextWrap(const QFont& font, double width) : font_(font), width_(std::max(0.0, width))
{
    line_height_ = QFontMetricsF(font_, &device()).lineSpacing();
    advances_.fill(std::numeric_limits<double>::quiet_NaN());
}

double DwTextWrap::letter(char16_t c) const
{
    double& a = advances_[c];
    if (std::isnan(a))
        a = QFontMetricsF(font_, &device()).horizontalAdvance(QChar(c));
    return a;
}

double DwTextWrap::advance(const QString& text) const
{
    if (!is_latin1(text))
        return QFontMetricsF(font_, &device()).horizontalAdvance(text);
    double w = 0;
    for (QChar c : text)
        w += letter(is_space(c) ? u' ' : c.unicode());
    return w;
}

QStringList DwTextWrap::wrap(const QString& text) const
{
    if (!is_latin1(text))
        return wrap_shaped(text);
    QStringList out;
    break_latin1(text, [&](QStringView paragraph, qsizetype first, qsizetype end) {
        out << right_trimmed(paragraph.sliced(first, end - first));
    });
    return out;
}

template <typename Line>
void DwTextWrap::break_latin1(const QString& text, Line&& line) const
{
    const QString plain = text.contains(u'\r') ? QString(text).remove(u'\r') : text;
    for (QStringView paragraph : QStringView(plain).tokenize(u'\n'))
        break_paragraph(paragraph, line);
}

template <typename Line>
void DwTextWrap::break_paragraph(QStringView p, Line& line) const
{
    const double limit = fill_limit(width_);
    const double space_width = letter(u' ');
    qsizetype start = 0;  // first letter of the line being filled
    qsizetype space = -1; // the line's last space after its first letter
    double w = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (is_space(p[i])) {
            space = i;
            w += space_width;
            continue;
        }
        const double a = measure(p[i].unicode());
        if (w + a > limit && i > start) {
            qsizetype next = i;
            if (space > start) {
                line(p, start, space);
                next = space + 1;
            } else {
                line(p, start, i);
            }
            while (next < i && is_space(p[next]))
                ++next;
            start = next;
            space = -1;
            w = 0;
            for (qsizetype k = start; k < i; ++k)
                w += measure(p[k].unicode());
        }
        w += a;
    }
    line(p, start, p.size());
}

QStringList DwTextWrap::wrap_shaped(const QString& text) const
{
    const auto cached = shaped_.constFind(text);
    if (cached != shaped_.constEnd())
        return *cached;
    QString plain = text;
    plain.remove(u'\r');
    plain.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(plain, font_, &device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width_);
        out << right_trimmed(QStringView(plain).sliced(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (out.isEmpty())
        out << QString();
    // A report has few texts beyond Latin-1; the cap keeps a pathological one bounded.
    if (shaped_.size() > 50000)
        shaped_.clear();
    shaped_.insert(text, out);
    return out;
}

qsizetype DwTextWrap::line_count(const QString& text) const
{
    if (text.isEmpty())
        return wrap(text).size();
    // A text counted before is found by its data before a letter of it is read: the texts of
    // a report's rows are shared copies of its pools' (the entry's copy keeps the data alive,
    // so no other text can lie there meanwhile).
    Counted& c = counted_[(reinterpret_cast<std::uintptr_t>(text.constData()) >> 4) & (counted_.size() - 1)];
    if (c.text.constData() == text.constData() && c.text.size() == text.size())
        return c.lines;
    c.lines = measured_lines(text);
    c.text = text;
    return c.lines;
}

qsizetype DwTextWrap::line_count(const QString& text, std::uint64_t pool, std::uint32_t number) const
{
    if (pool == 0)
        return line_count(text);
    ByNumber* known = nullptr;
    for (ByNumber& b : by_number_)
        if (b.pool == pool)
            known = &b;
    if (!known) {
        known = &by_number_[next_pool_++ % by_number_.size()];
        known->pool = pool;
        known->lines.clear();
    }
    if (number < known->lines.size() && known->lines[number] != 0)
        return known->lines[number];
    const qsizetype lines = measured_lines(text);
    if (lines < 256) {
        if (number >= known->lines.size())
            known->lines.resize(std::size_t(number) + 1);
        known->lines[number] = std::uint8_t(lines);
    }
    return lines;
}

qsizetype DwTextWrap::measured_lines(const QString& text) const
{
    // Most texts fit their column on one line: one pass over their letters finds it. Only
    // letters and spaces the table measures; a line break or a tab goes the long way.
    double w = 0;
    bool one_line = true;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (!measured(u)) {
            one_line = false;
            break;
        }
        w += measure(u);
    }
    if (one_line && w <= fill_limit(width_))
        return 1;
    qsizetype lines = 0;
    const auto count = [&](QStringView, qsizetype, qsizetype) { ++lines; };
    if (one_line) { // one paragraph of measured letters: no breaks nor returns to look for
        break_paragraph(QStringView(text), count);
        return lines;
    }
    if (!is_latin1(text))
        return wrap(text).size();
    // Counted as wrap() breaks it, without making the lines.
    break_latin1(text, count);
    return lines;
}

} // namespace rt
