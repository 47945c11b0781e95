/*
 * Breaks a buffer's rows into pages of stacked bands and turns a page into the primitives that
 * draw it. The constructor resolves the definition once; start() or place() then attaches the rows
 * and must come before pages are asked for. fill() is the one walk that decides breaks:
 * count_pages() uses it to learn where pages begin, page() to keep the bands of the page asked
 * for. Pages are counted on demand, so const methods such as page_of_row() and page_total() extend
 * the shared page list. band_height(), which measures, and band_primitives(), which draws, have to
 * grow a band alike.
 */
#include "dw/view/DwLayout.h"

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"
#include "dw/DwFormat.h"
#include "dw/DwProperties.h"
#include "dw/DwRowsContext.h"
#include "dw/expr/ExprContext.h"
#include "dw/expr/Expression.h"
#include "dw/view/DwCodeTable.h"
#include "dw/view/DwTextWrap.h"
#include "win/Units.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

const QColor kGridLine(192, 192, 192);
// What the painter keeps free on each side of a text, and a pixel for the hair by which a
// device's glyphs may come out wider than the layout measured them.
constexpr double kTextPadding = 2 * 2 + 1;

bool is_yes(const QString& v)
{
    const QString t = v.trimmed().toLower();
    return t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true");
}

// Reads the text as a decimal and rounds it, so "12.6" gives 13 and "2.5" gives 3; an empty or
// unreadable text gives `fallback`.
int to_int(const QString& v, int fallback = 0)
{
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    return ok ? int(std::lround(d)) : fallback;
}

// The plain part of a property that may be conditional.
QString plain_part(const QString& raw)
{
    const int tab = int(raw.indexOf(u'\t'));
    return (tab < 0 ? raw : raw.left(tab)).trimmed();
}

Qt::PenStyle pen_style(const QString& v)
{
    switch (to_int(v)) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::Alignment alignment(const QString& v)
{
    switch (to_int(v)) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The properties that shape what an object draws.
const char* const kLookProperties[] = {
    "visible", "x", "y", "width", "height", "x1", "y1", "x2", "y2", "pen.color", "pen.width", "pen.style",
    "brush.hatch", "brush.color", "ellipsewidth", "ellipseheight", "filename", "font.face", "font.height",
    "font.weight", "font.italic", "font.underline", "font.strikethrough", "color", "background.mode",
    "background.color", "alignment", "border", "text", "format", "tabsequence", "protect",
};

// No rows: the context of properties that do not depend on one.
class NoRows : public ExprContext {
public:
    int row_count() const override { return 0; }
    Value item(int, int) const override { return {}; }
};

} // namespace

// `def` has to outlive the layout and keep its objects in place, since objects_ stores pointers
// into def.objects. Group levels count from 1, the outermost. Each adds two bands after the four
// fixed ones: header.1 is band 4, trailer.1 band 5, header.2 band 6. fill() computes band numbers
// from this order.
DwLayout::DwLayout(const DwDefinition& def) : def_(def)
{
    band_names_ = {QStringLiteral("header"), QStringLiteral("detail"), QStringLiteral("summary"),
                   QStringLiteral("footer")};
    for (int level = 1; level <= def.groups.size(); ++level) {
        band_names_ += QStringLiteral("header.%1").arg(level);
        band_names_ += QStringLiteral("trailer.%1").arg(level);
        group_columns_.push_back({});
        // Negative column numbers are dropped, because break_level reads the buffer by the numbers
        // kept here.
        for (int c : def.group_columns(level))
            if (c >= 0)
                group_columns_.back().push_back(c);
        const DwDefinition::Group& g = def.groups[level - 1];
        group_newpage_.push_back(g.newpage ? 1 : 0);
        const QString repeat = def.bands.value(QStringLiteral("header.%1").arg(level)).value(QStringLiteral("repeat"));
        group_repeat_.push_back(is_yes(plain_part(repeat)) ? 1 : 0);
        // The outermost level that resets the page count is enough: starts_count() also accepts a
        // break at a level outside it.
        if (g.reset_page_count && reset_level_ == 0)
            reset_level_ = level;
    }
    heights_.resize(size_t(band_names_.size()));
    objects_.resize(size_t(band_names_.size()));
    for (int b = 0; b < band_names_.size(); ++b)
        heights_[size_t(b)] =
            std::max(0, Units::to_px_y(to_int(plain_part(def.bands.value(band_names_[b]).value(QStringLiteral("height"))))));
    for (const DwObject& o : def.objects) {
        const int b = band_index(o.band);
        if (b < 0)
            continue;
        objects_[size_t(b)].push_back(&o);
        double right = 0;
        if (o.type == QLatin1String("line"))
            right = std::max(px_x(o.properties.value(QStringLiteral("x1"))), px_x(o.properties.value(QStringLiteral("x2"))));
        else
            right = px_x(o.properties.value(QStringLiteral("x"))) + px_x(o.properties.value(QStringLiteral("width")));
        width_ = std::max(width_, right);
    }
    // These tables follow objects_: fixed_ and autosize_ have one entry per object in the same
    // order, grows_ one per band, so that a band without a wrapping object keeps its plain height
    // and is not measured row by row.
    fixed_.resize(objects_.size());
    autosize_.resize(objects_.size());
    grows_.assign(objects_.size(), 0);
    for (size_t b = 0; b < objects_.size(); ++b)
        for (const DwObject* o : objects_[b]) {
            fixed_[b].push_back(fixed_look(*o));
            // The page's header and footer keep their heights.
            const bool wraps = b != Header && b != Footer &&
                               (o->type == QLatin1String("column") || o->type == QLatin1String("compute") ||
                                o->type == QLatin1String("text")) &&
                               is_yes(plain_part(o->properties.value(QStringLiteral("height.autosize"))));
            autosize_[b].push_back(wraps ? 1 : 0);
            grows_[b] = grows_[b] || wraps;
        }
}

DwLayout::~DwLayout() = default;

// Draws the object once at the origin with no rows and keeps the result, so that band_primitives()
// need only copy it, move it and fill in the row's value. A single property with a tab may make
// the look depend on the row; such an object is not marked valid and takes the general path each
// time.
DwLayout::Fixed DwLayout::fixed_look(const DwObject& o) const
{
    Fixed f;
    // A property that band_primitives_of() comes to read has to be listed in kLookProperties as
    // well. Otherwise its expression would be evaluated here once, at row 0, and that result would
    // serve for every row.
    for (const char* name : kLookProperties)
        if (o.properties.value(QLatin1String(name)).contains(u'\t'))
            return f;
    const NoRows none;
    QList<DwPrimitive> drawn;
    band_primitives_of(o, band_index(o.band), 0, QPointF(0, 0), none, Options(), drawn);
    f.hidden = drawn.isEmpty();
    if (o.type == QLatin1String("compute")) {
        f.expression = def_.computed(o.name, nullptr);
        f.format = prop(o, "format", none, 0);
    } else if (o.type == QLatin1String("column")) {
        f.column = def_.column_index(o.name);
        if (f.column < 0)
            return f; // drawn by the general path, which leaves it out
        f.format = prop(o, "format", none, 0);
        f.checkbox = def_.columns[f.column].edit.value(QStringLiteral("edit.style")).compare(QLatin1String("checkbox"),
                                                                                          Qt::CaseInsensitive) == 0;
        // True when formatted() would change nothing: no edit style, no code table and no format
        // but [general]. band_height() may then measure a stored text without fetching and
        // formatting it.
        f.shows_text = def_.columns[f.column].edit.isEmpty() && def_.columns[f.column].values.isEmpty()
                       && (f.format.isEmpty() || f.format.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0);
        // Editable or not holds for every row but the header's row 0.
        if (!f.hidden)
            drawn.first().editable = is_editable(o, none, 1);
    }
    if (!f.hidden)
        f.look = drawn.first();
    f.valid = true;
    return f;
}

double DwLayout::px_x(const QString& units) const { return Units::to_px_x(to_int(plain_part(units))); }
double DwLayout::px_y(const QString& units) const { return Units::to_px_y(to_int(plain_part(units))); }

void DwLayout::place(const DwBuffer& data, double body_height)
{
    start(data, body_height);
    count_pages();
}

// Keeps a pointer to `data`, which has to outlive its use here, and drops the pages of an earlier
// run. The list holds one page from here on, so count_pages() and page_of_row() can take
// pages_.back() without asking.
void DwLayout::start(const DwBuffer& data, double body_height, bool rows_complete)
{
    data_ = &data;
    body_height_ = body_height;
    rows_complete_ = rows_complete;
    pages_.clear();
    pages_.emplace_back();
    counted_ = false;
    run_height_ = 0;
    if (body_height_ <= 0)
        count_pages(); // one run: the one page is placed whole
}

// A change opens the count again: the last page has to be walked once more, because the closing
// trailers and the summary are placed only when the rows are complete.
void DwLayout::set_rows_complete(bool complete)
{
    if (complete == rows_complete_)
        return;
    rows_complete_ = complete;
    counted_ = false;
}

// Stacks bands into `p` from `at` on, until the page is full, the rows read so far run out or the
// summary is reached. On a full page `at` is left at the band that did not go in, where the next
// page begins. A row's steps are the headers of level `starts` and deeper, the detail, then the
// trailers from the innermost level outward.
DwLayout::Stop DwLayout::fill(Cursor& at, Page& p, double& y) const
{
    const DwBuffer& data = *data_;
    const int rows = data.row_count();
    // Without paging no band is refused and no group ends the page, so Stop::Full cannot come back
    // and everything lands on one page.
    const bool paged = body_height_ > 0;
    const DwRowsContext rows_ctx(data, data.ids(DwBufferKind::Primary));
    const Options measuring;
    const int levels = int(group_columns_.size());
    // The outermost level whose break columns differ between two rows; levels + 1 when none.
    auto break_level = [&](int a, int b) {
        for (int level = 0; level < levels; ++level)
            for (int c : group_columns_[size_t(level)]) {
                const std::optional<bool> same = rows_ctx.same_held(c, a, b);
                if (same ? !*same : !data.item(a, c).same_as(data.item(b, c)))
                    return level + 1;
            }
        return levels + 1;
    };
    const auto height_of = [&](int band, int row) {
        return grows_[size_t(band)] ? band_height(band, row, rows_ctx, measuring) : heights_[size_t(band)];
    };
    // A page that begins inside groups first shows their headers again, where they repeat.
    // What the page holds besides them decides whether it is full.
    size_t repeated = 0;
    if (paged && p.body.empty() && at.row <= rows) {
        // `open` counts the levels whose header is done and whose trailer is not. With three
        // levels and starts 2, a row has 2 headers to place: step 1 gives 2 open levels, step 2,
        // the detail, gives 3, and step 4, after one trailer, gives 3 - (4 - 2 - 1) = 2.
        const int headers = levels - at.starts + 1;
        const int open = at.step < headers    ? at.starts - 1 + at.step
                         : at.step == headers ? levels
                                              : levels - (at.step - headers - 1);
        for (int level = 1; level <= open; ++level) {
            const int header = 4 + 2 * (level - 1);
            const double h = group_repeat_[size_t(level - 1)] ? height_of(header, at.row) : 0;
            if (h <= 0)
                continue;
            p.body.push_back({header, at.row, y, h});
            y += h;
            ++repeated;
        }
    }
    // False when the band does not fit on the page.
    auto put = [&](int band, int row) {
        const double h = height_of(band, row);
        if (h <= 0)
            return true;
        // A page holding nothing but repeated headers takes the band even when it is too tall;
        // refusing it would produce the same page again without end. The 0.01 absorbs rounding in
        // the summed heights.
        if (paged && y + h > body_height_ + 0.01 && p.body.size() > repeated)
            return false;
        p.body.push_back({band, row, y, h});
        y += h;
        if (band == Detail && row > 0) {
            if (p.first_row == 0)
                p.first_row = row;
            p.last_row = row;
        }
        return true;
    };

    for (;;) {
        const int r = at.row;
        if (r > rows || rows == 0) {
            if (!rows_complete_)
                return Stop::Rows;
            if (at.step == 0) {
                if (!put(Summary, rows))
                    return Stop::Full;
                at.step = 1;
            }
            return Stop::End;
        }
        // A group of a level that begins on a new page ends the page before it.
        if (at.step == 0 && paged && p.body.size() > repeated &&
            std::any_of(group_newpage_.begin() + (at.starts - 1), group_newpage_.end(), [](char c) { return c != 0; }))
            return Stop::Full;
        const int headers = levels - at.starts + 1;
        if (at.step < headers) {
            if (!put(4 + 2 * (at.starts - 1 + at.step), r))
                return Stop::Full;
            ++at.step;
            continue;
        }
        if (at.step == headers) {
            if (heights_[Detail] > 0) {
                if (!put(Detail, r))
                    return Stop::Full;
            } else {
                // A detail band of no height still counts its row on the page.
                if (p.first_row == 0)
                    p.first_row = r;
                p.last_row = r;
            }
            ++at.step;
            continue;
        }
        if (r == rows && !rows_complete_)
            return Stop::Rows; // the trailers wait for the next row or the end
        // The last row closes all its groups. Elsewhere the trailers run from the innermost level
        // out to the one that broke: with two levels and a break at level 2, trailer 0 places band
        // 7, trailer.2, and trailer 1 places nothing, since 2 - 1 is less than 2.
        const int ends = r == rows ? 1 : break_level(r, r + 1);
        const int trailer = at.step - headers - 1; // 0 for the innermost level
        if (levels - trailer >= ends) {
            if (!put(5 + 2 * (levels - trailer - 1), r))
                return Stop::Full;
            ++at.step;
            continue;
        }
        // The next row begins with the headers of the levels that just ended. With no break `ends`
        // is levels + 1, which leaves no headers, and the row goes straight to its detail.
        at = Cursor{r + 1, 0, ends};
    }
}

// True once the end of complete rows is reached. The clock is read after a page has been added, so
// a budget of 0 milliseconds adds one page at most per call, which page_of_row() and page_total()
// rely on; a negative budget sets no limit.
bool DwLayout::count_pages(int budget_ms) const
{
    if (counted_ || !data_)
        return counted_;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The last page is walked again from its start: rows may have come since.
        Page& last = pages_.back();
        Page scratch;
        Cursor at = last.start;
        double y = 0;
        const Stop stop = fill(at, scratch, y);
        last.first_row = scratch.first_row;
        last.last_row = scratch.last_row;
        if (body_height_ <= 0) { // one run: its one page is kept placed
            last.body = std::move(scratch.body);
            last.placed = stop == Stop::End;
        }
        if (stop != Stop::Full) {
            run_height_ = y;
            // Running out of rows that may still come leaves the count open, and the next call
            // resumes at this page's start.
            counted_ = stop == Stop::End;
            return counted_;
        }
        // Only where the next page starts is kept: its bands are placed when it is shown.
        Page next;
        next.start = at;
        pages_.push_back(std::move(next));
        if (budget_ms >= 0 && clock.elapsed() >= budget_ms)
            return false;
    }
}

// `index` counts from 0 and has to lie within the pages counted so far. A page is placed when
// first asked for and then kept, except one that ran out of rows before it was full: that one is
// placed anew on each call until it fills or the rows are complete.
const DwLayout::Page& DwLayout::page(int index) const
{
    Page& p = pages_[size_t(index)];
    if (!p.placed) {
        // A page not yet asked for, or the last one while rows may still come.
        Page placed;
        placed.start = p.start;
        Cursor at = p.start;
        double y = 0;
        const Stop stop = fill(at, placed, y);
        p.body = std::move(placed.body);
        p.first_row = placed.first_row;
        p.last_row = placed.last_row;
        p.placed = stop == Stop::Full || stop == Stop::End;
    }
    return p;
}

// The plain height already covers one line, so a wrapping object asks for its further lines, and
// the largest demand counts, not the sum: a band of 20 with objects of 3 and 2 lines, each 13
// high, comes to 20 + 2 * 13 = 46.
double DwLayout::band_height(int band, int row, const ExprContext& ctx, const Options& options) const
{
    const double h = heights_[size_t(band)];
    if (!grows_[size_t(band)])
        return h;
    double grow = 0;
    const std::vector<const DwObject*>& objects = objects_[size_t(band)];
    QList<DwPrimitive> scratch;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!autosize_[size_t(band)][i])
            continue;
        const Fixed& f = fixed_[size_t(band)][i];
        if (f.valid) {
            if (f.hidden || f.look.kind != DwPrimitive::Kind::Text)
                continue;
            const DwTextWrap& w = wrapper(f.look.font, f.look.rect.width() - kTextPadding);
            // A text the column shows as it is held is measured where it is held.
            const ExprContext::Stored held = f.shows_text ? ctx.stored(row, f.column) : ExprContext::Stored();
            // The text comes from one of three places: the stored value, the row's value through
            // fixed_text(), or, for a plain text object, the look itself.
            const auto lines = held.kind == ExprContext::Stored::Kind::Text ? w.line_count(*held.text, held.pool, held.number)
                               : f.column >= 0 || f.expression       ? w.line_count(fixed_text(f, row, ctx, options))
                                                                     : w.line_count(f.look.text);
            grow = std::max(grow, double(lines - 1) * w.line_height());
            continue;
        }
        scratch.clear();
        band_primitives_of(*objects[i], band, row, QPointF(), ctx, options, scratch);
        if (!scratch.isEmpty())
            grow = std::max(grow, wrap(scratch.last()));
    }
    return h + grow;
}

// Wrappers are kept by font and width, as the rows of a band mostly share them. Clearing the full
// cache destroys the ones handed out before, so a caller has to finish with its reference before
// asking for another.
const DwTextWrap& DwLayout::wrapper(const QFont& font, double width) const
{
    for (const auto& w : wraps_)
        if (w->width() == width && w->font() == font)
            return *w;
    // A width given by an expression could ask for a new one on every row.
    if (wraps_.size() >= 32)
        wraps_.clear();
    wraps_.push_back(std::make_unique<DwTextWrap>(font, width));
    return *wraps_.back();
}

// Returns the height added, which the caller weighs against the band's other objects. Three lines
// of 13 make the rectangle 26 taller; a text that fits on one line leaves the primitive untouched,
// without a list of lines.
double DwLayout::wrap(DwPrimitive& p) const
{
    if (p.kind != DwPrimitive::Kind::Text)
        return 0;
    const DwTextWrap& w = wrapper(p.font, p.rect.width() - kTextPadding);
    QStringList lines = w.wrap(p.text);
    if (lines.size() <= 1)
        return 0;
    const double grow = (lines.size() - 1) * w.line_height();
    p.rect.setHeight(p.rect.height() + grow);
    p.lines = std::move(lines);
    p.line_height = w.line_height();
    return grow;
}

QString DwLayout::fixed_text(const Fixed& f, int row, const ExprContext& ctx, const Options& options) const
{
    if (f.expression)
        return DwFormat::apply(f.expression->evaluate(ctx, row), f.format);
    return formatted(f.column, ctx.item(row, f.column), f.format, options);
}

// Answers from 1, while page() and page_seen() count from 0; a row outside the buffer gives 1.
int DwLayout::page_of_row(int row) const
{
    if (row < 1 || !data_ || row > data_->row_count())
        return 1;
    // Counted on to the row when it lies past the pages counted so far: the last page is the
    // one still being filled, so only a row from its start on asks for more.
    while (!counted_ && pages_.back().start.row <= row) {
        const size_t before = pages_.size();
        count_pages(0);
        if (pages_.size() == before)
            break;
    }
    // The last page that starts at or before the row, then back past pages that hold no
    // detail or start after the row's detail (a page of its trailers).
    auto it = std::upper_bound(pages_.begin(), pages_.end(), row,
                               [](int r, const Page& p) { return r < p.start.row; });
    int index = std::max(0, int(it - pages_.begin()) - 1);
    // If row 5's detail ends page 2 and its trailer opens page 3, the search lands on page 3,
    // which also starts at row 5. Its first detail is row 6, or it has none, so the answer steps
    // back to page 2.
    while (index > 0 && (pages_[size_t(index)].first_row == 0 || pages_[size_t(index)].first_row > row))
        --index;
    return index + 1;
}

int DwLayout::page_seen(int row) const
{
    if (drawing_ >= 0 && drawing_ < int(pages_.size()))
        return drawing_;
    return page_of_row(row) - 1;
}

bool DwLayout::starts_count(int index) const
{
    if (index <= 0)
        return true;
    // The page has to begin with a new group whose headers are still to come (step 0), at the
    // reset level or outside it: with reset level 2, a break at level 1 restarts the numbering
    // too. A page begun in the middle of a group goes on counting.
    const Cursor& at = pages_[size_t(index)].start;
    return reset_level_ > 0 && at.step == 0 && at.starts <= reset_level_;
}

int DwLayout::page_number(int index) const
{
    // Stops at page 0 at the latest, where starts_count() is true. With counts starting at pages 0
    // and 3, index 4 gives 4 - 3 + 1 = 2.
    int first = index;
    while (!starts_count(first))
        --first;
    return index - first + 1;
}

// The number of pages in the run `index` belongs to. With counts starting at 0 and 3 and six pages
// in all, index 4 finds end 6 and first 4 - 2 + 1 = 3, so 3 pages. While rows are still coming,
// the total covers the pages counted so far.
int DwLayout::page_total(int index) const
{
    if (reset_level_ == 0)
        return page_count();
    // The group's pages are counted on to the page where the next group begins.
    int end = index + 1;
    for (;;) {
        while (end < page_count() && !starts_count(end))
            ++end;
        if (end < page_count() || counted_)
            break;
        const int before = page_count();
        count_pages(0);
        if (page_count() == before)
            break; // the rows read so far are counted
    }
    const int first = index - page_number(index) + 1;
    return end - first;
}

// Finds the first band whose bottom lies below `y`; the search relies on bands being stacked
// downward. An edge belongs to the band under it: with bands from 0 to 20 and 20 to 40, a y of 20
// gives 1. Past the last band the answer is the number of bands.
int DwLayout::placement_at(int index, double y) const
{
    const std::vector<Placement>& body = page(index).body;
    const auto it = std::upper_bound(body.begin(), body.end(), y,
                                     [](double v, const Placement& p) { return v < p.y + p.height; });
    return int(it - body.begin());
}

// Row numbers do not decrease within a page, so a binary search finds the row's first band,
// perhaps a header, and the loop goes on to its detail. Null for a row outside the buffer or a
// detail that was not placed for want of height. The pointer lasts until the page is placed again
// or start() drops the pages.
const DwLayout::Placement* DwLayout::detail_of(int row) const
{
    if (row < 1 || !data_ || row > data_->row_count())
        return nullptr;
    const std::vector<Placement>& body = page(page_of_row(row) - 1).body;
    auto it = std::lower_bound(body.begin(), body.end(), row,
                               [](const Placement& p, int r) { return p.row < r; });
    for (; it != body.end() && it->row == row; ++it)
        if (it->band == Detail)
            return &*it;
    return nullptr;
}

// A missing property gives an empty text and a plain one comes back trimmed; `ctx` and `row`
// matter to one with a tab, which is evaluated.
QString DwLayout::prop(const DwObject& o, const char* name, const ExprContext& ctx, int row) const
{
    const auto it = o.properties.constFind(QLatin1String(name));
    if (it == o.properties.constEnd())
        return {};
    if (!it->contains(u'\t'))
        return it->trimmed();
    return DwProperties::value_at(def_, o, QLatin1String(name), ctx, row);
}

QColor DwLayout::colour(const QString& value, const QColor& fallback)
{
    if (value.trimmed().isEmpty())
        return fallback;
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    // The special values lie above the plain colour range, so they have to be matched before the
    // range check, which would turn them into the fallback. Transparent gives an invalid QColor.
    switch (v) {
    case 536870912: return {};                     // transparent
    case 33554432: return QColor(Qt::black);       // window text
    case 1073741824: return QColor(Qt::white);     // window background
    case 67108864: return QColor(240, 240, 240);   // button face
    case 276856960: return QColor(171, 171, 171);  // application workspace
    case 81324524: return QColor(160, 160, 160);   // shadow
    default: break;
    }
    if (v < 0 || v >= 0x01000000)
        return fallback;
    // Red is in the lowest byte: 255 is pure red and 16711680 pure blue.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QFont DwLayout::font_of(const DwObject& o, const ExprContext& ctx, int row) const
{
    QFont f = QApplication::font();
    // Letter by letter, as on every output: a ligature ("fi" drawn as one glyph) would leave
    // the PDF's text unsearchable ("Saldo final" not found).
    f.setStyleStrategy(QFont::PreferNoShaping);
    const QString face = prop(o, "font.face", ctx, row);
    if (!face.isEmpty())
        f.setFamily(face);
    // A missing or unreadable height gives 8 points. A positive one goes through pixels at 96 to
    // the inch, so 16 pixels become 16 * 72 / 96 = 12 points; the floor of 1 keeps the size above
    // 0, which setPointSizeF requires.
    const int height = to_int(prop(o, "font.height", ctx, row), -8);
    // Negative heights are points, as the designer writes them; positive ones are units.
    if (height < 0)
        f.setPointSizeF(-height);
    else if (height > 0)
        f.setPointSizeF(std::max(1.0, Units::to_px_y(height) * 72.0 / 96.0));
    else
        f.setPointSizeF(8);
    const int weight = to_int(prop(o, "font.weight", ctx, row), 400);
    f.setBold(weight >= 600);
    f.setItalic(is_yes(prop(o, "font.italic", ctx, row)));
    f.setUnderline(is_yes(prop(o, "font.underline", ctx, row)));
    f.setStrikeOut(is_yes(prop(o, "font.strikethrough", ctx, row)));
    return f;
}

// A read-only DataWindow, a tab sequence that is missing or not above 0, and a protect other than
// 0 each rule out editing. The row is needed because the last two may be conditional.
bool DwLayout::is_editable(const DwObject& o, const ExprContext& ctx, int row) const
{
    if (o.type != QLatin1String("column"))
        return false;
    if (is_yes(def_.properties.value(QStringLiteral("readonly"))))
        return false;
    if (to_int(prop(o, "tabsequence", ctx, row), 0) <= 0)
        return false;
    return to_int(prop(o, "protect", ctx, row), 0) == 0;
}

QString DwLayout::display_text(int column, const Value& v, const DwObject* object, const ExprContext& ctx, int row,
                               const Options& options) const
{
    return formatted(column, v, object ? prop(*object, "format", ctx, row) : QString(), options);
}

// The order matters: a password column is masked before a drop-down, code table or format can show
// its value ("abc" becomes "***", null an empty text). A drop-down without a dddw_text callback
// and a value the code table does not list fall through to what comes next.
QString DwLayout::formatted(int column, const Value& v, const QString& format, const Options& options) const
{
    const DwColumn& c = def_.columns[column];
    if (!c.edit.isEmpty()) {
        const QString style = c.edit.value(QStringLiteral("edit.style")).toLower();
        if (is_yes(c.edit.value(QStringLiteral("edit.password"))))
            return v.is_null() ? QString() : QString(v.to_string().size(), u'*');
        if (style == QLatin1String("dddw") && options.dddw_text)
            return options.dddw_text(column, v);
    }
    if (!c.values.isEmpty()) {
        if (const auto shown = DwCodeTable(c.values).display_of(v))
            return *shown;
    }
    return DwFormat::apply(v, format);
}

// The general path: reads the properties for this row and appends one primitive at most, none for
// a hidden object, an unknown type or a column the definition does not have. Positions are
// relative to the band and moved by `origin`.
void DwLayout::band_primitives_of(const DwObject& o, int band, int row, QPointF origin, const ExprContext& ctx,
                                  const Options& options, QList<DwPrimitive>& out) const
{
    const QString visible = prop(o, "visible", ctx, row);
    // A missing or unreadable value counts as visible; a number that rounds to 0 hides the object.
    if (!visible.isEmpty() && to_int(visible, 1) == 0)
        return;
    DwPrimitive p;
    p.object = o.name;
    p.object_type = o.type;
    p.band = band;
    p.row = row;
    if (o.type == QLatin1String("line")) {
        p.kind = DwPrimitive::Kind::Line;
        p.line = QLineF(origin.x() + px_x(prop(o, "x1", ctx, row)), origin.y() + px_y(prop(o, "y1", ctx, row)),
                        origin.x() + px_x(prop(o, "x2", ctx, row)), origin.y() + px_y(prop(o, "y2", ctx, row)));
        p.rect = QRectF(p.line.p1(), p.line.p2()).normalized();
        p.color = colour(prop(o, "pen.color", ctx, row), Qt::black);
        p.pen_width = std::max(1.0, px_y(prop(o, "pen.width", ctx, row)));
        p.pen_style = pen_style(prop(o, "pen.style", ctx, row));
        out.append(p);
        return;
    }
    p.rect = QRectF(origin.x() + px_x(prop(o, "x", ctx, row)), origin.y() + px_y(prop(o, "y", ctx, row)),
                    px_x(prop(o, "width", ctx, row)), px_y(prop(o, "height", ctx, row)));
    if (o.type == QLatin1String("rectangle") || o.type == QLatin1String("roundrectangle") ||
        o.type == QLatin1String("ellipse")) {
        p.kind = o.type == QLatin1String("rectangle")   ? DwPrimitive::Kind::Rect
                 : o.type == QLatin1String("ellipse") ? DwPrimitive::Kind::Ellipse
                                                      : DwPrimitive::Kind::RoundRect;
        p.color = colour(prop(o, "pen.color", ctx, row), Qt::black);
        p.pen_width = std::max(1.0, px_y(prop(o, "pen.width", ctx, row)));
        p.pen_style = pen_style(prop(o, "pen.style", ctx, row));
        const QString hatch = prop(o, "brush.hatch", ctx, row);
        if (hatch.isEmpty() || to_int(hatch) == 6)
            p.brush = colour(prop(o, "brush.color", ctx, row), Qt::white);
        p.radius_x = px_x(prop(o, "ellipsewidth", ctx, row)) / 2;
        p.radius_y = px_y(prop(o, "ellipseheight", ctx, row)) / 2;
        out.append(p);
        return;
    }
    if (o.type == QLatin1String("picture")) {
        p.kind = DwPrimitive::Kind::Picture;
        p.text = prop(o, "filename", ctx, row);
        out.append(p);
        return;
    }
    p.font = font_of(o, ctx, row);
    p.color = colour(prop(o, "color", ctx, row), Qt::black);
    const QString mode = prop(o, "background.mode", ctx, row);
    if (mode == QLatin1String("0") || mode == QLatin1String("2"))
        p.background = colour(prop(o, "background.color", ctx, row), Qt::white);
    p.alignment = alignment(prop(o, "alignment", ctx, row));
    p.border = to_int(prop(o, "border", ctx, row));
    if (o.type == QLatin1String("text") || o.type == QLatin1String("groupbox")) {
        p.kind = o.type == QLatin1String("text") ? DwPrimitive::Kind::Text : DwPrimitive::Kind::GroupBox;
        p.text = prop(o, "text", ctx, row);
    } else if (o.type == QLatin1String("button")) {
        p.kind = DwPrimitive::Kind::Button;
        p.text = prop(o, "text", ctx, row);
        p.picture = prop(o, "filename", ctx, row);
        p.alignment = Qt::AlignCenter;
    } else if (o.type == QLatin1String("compute")) {
        p.kind = DwPrimitive::Kind::Text;
        const auto e = def_.computed(o.name, nullptr);
        const Value v = e ? e->evaluate(ctx, row) : Value();
        p.text = DwFormat::apply(v, prop(o, "format", ctx, row));
    } else if (o.type == QLatin1String("column")) {
        const int c = def_.column_index(o.name);
        if (c < 0)
            return;
        const Value& v = ctx.item(row, c);
        const DwColumn& col = def_.columns[c];
        p.editable = row > 0 && is_editable(o, ctx, row);
        if (col.edit.value(QStringLiteral("edit.style")).compare(QLatin1String("checkbox"), Qt::CaseInsensitive) ==
            0) {
            p.kind = DwPrimitive::Kind::CheckBox;
            p.text = col.edit.value(QStringLiteral("checkbox.text"));
            // Compared as text, so the value has to print exactly as checkbox.on does; a null is
            // unchecked.
            p.checked = !v.is_null() && v.to_string() == col.edit.value(QStringLiteral("checkbox.on"));
        } else {
            p.kind = DwPrimitive::Kind::Text;
            p.text = display_text(c, v, &o, ctx, row, options);
        }
    } else {
        return;
    }
    out.append(p);
}

// Appends the selection bar first, then the band's objects in the order of the definition, then
// the grid's rules. Fixed looks are copied and moved; the other objects go through
// band_primitives_of().
void DwLayout::band_primitives(int band, int row, QPointF origin, const ExprContext& ctx, const Options& options,
                               QList<DwPrimitive>& out) const
{
    double band_h = heights_[size_t(band)];
    // An index and not a pointer, because appending may move the list. The bar's height is set
    // again further down, once the wrapped texts have shown how far the band grows.
    qsizetype selection = -1;
    if (band == Detail && options.selection && row > 0 && ctx.is_selected(row)) {
        DwPrimitive s;
        s.kind = DwPrimitive::Kind::Selection;
        s.rect = QRectF(origin.x(), origin.y(), std::max(width_, 1.0), band_h);
        s.band = band;
        s.row = row;
        selection = out.size();
        out.append(s);
    }
    const std::vector<Fixed>& fixed = fixed_[size_t(band)];
    const std::vector<const DwObject*>& objects = objects_[size_t(band)];
    const std::vector<char>& wraps = autosize_[size_t(band)];
    double grow = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const Fixed& f = fixed[i];
        if (!f.valid) {
            const qsizetype before = out.size();
            band_primitives_of(*objects[i], band, row, origin, ctx, options, out);
            if (wraps[i] && out.size() > before)
                grow = std::max(grow, wrap(out.last()));
            continue;
        }
        if (f.hidden)
            continue;
        // The reference holds as long as nothing more is appended, so the work on `p` has to end
        // within this turn of the loop.
        DwPrimitive& p = out.emplace_back(f.look);
        p.row = row;
        p.rect.translate(origin);
        if (p.kind == DwPrimitive::Kind::Line) {
            p.line.translate(origin);
            continue;
        }
        if (f.expression) {
            p.text = fixed_text(f, row, ctx, options);
        } else if (f.column >= 0) {
            const Value& v = ctx.item(row, f.column);
            if (row <= 0)
                p.editable = false;
            if (f.checkbox)
                p.checked = !v.is_null() && v.to_string() == def_.columns[f.column].edit.value(QStringLiteral("checkbox.on"));
            else
                p.text = formatted(f.column, v, f.format, options);
        }
        if (wraps[i])
            grow = std::max(grow, wrap(p));
    }
    band_h += grow;
    if (selection >= 0)
        out[selection].rect.setHeight(band_h);
    if (options.screen && def_.style == QLatin1String("grid") && (band == Detail || band == Header) && band_h > 0) {
        // The grid's rules: under each row and after each column.
        DwPrimitive h;
        h.kind = DwPrimitive::Kind::Line;
        h.band = band;
        h.row = row;
        h.color = kGridLine;
        h.line = QLineF(origin.x(), origin.y() + band_h - 1, origin.x() + width_ + 1, origin.y() + band_h - 1);
        h.rect = QRectF(h.line.p1(), h.line.p2()).normalized();
        out.append(h);
        for (const DwObject* op : objects_[size_t(band)]) {
            if (op->type == QLatin1String("line"))
                continue;
            const double right = origin.x() + px_x(op->properties.value(QStringLiteral("x"))) +
                                 px_x(op->properties.value(QStringLiteral("width"))) + 1;
            DwPrimitive v = h;
            v.line = QLineF(right, origin.y(), right, origin.y() + band_h - 1);
            v.rect = QRectF(v.line.p1(), v.line.p2()).normalized();
            out.append(v);
        }
    }
}

QList<DwPrimitive> DwLayout::page_primitives(int index, const Paper& paper, const ExprContext& ctx,
                                             const Options& options) const
{
    QList<DwPrimitive> out;
    // A page not counted yet gives an empty list, as a negative index does.
    if (index < 0 || index >= int(pages_.size()))
        return out;
    const Page& p = page(index);
    // Expressions drawn here see this page, also in a band whose row's detail is on another.
    drawing_ = index;
    // Runs on every way out, an exception included, so that page_seen() goes by the row again
    // afterwards.
    const auto done = qScopeGuard([this] { drawing_ = -1; });
    qsizetype drawn = qsizetype(objects_[Header].size() + objects_[Footer].size());
    for (const Placement& pl : p.body)
        drawn += qsizetype(objects_[size_t(pl.band)].size());
    out.reserve(drawn);
    const double left = paper.margins.left();
    const double top = paper.margins.top();
    // The header shows the page's first detail row or, on a page without details such as one with
    // the summary alone, the row of its first band; an empty page gives 0. The footer takes the
    // last detail row, else this same one.
    const int first = p.first_row > 0 ? p.first_row : (p.body.empty() ? 0 : p.body.front().row);
    band_primitives(Header, first, QPointF(left, top), ctx, options, out);
    const double body_top = top + heights_[Header];
    for (const Placement& pl : p.body)
        band_primitives(pl.band, pl.row, QPointF(left, body_top + pl.y), ctx, options, out);
    const int last = p.last_row > 0 ? p.last_row : first;
    // The footer hangs from the bottom margin however little the body fills. Neither it nor the
    // header grows, so their plain heights are enough.
    band_primitives(Footer, last,
                    QPointF(left, paper.size.height() - paper.margins.bottom() - heights_[Footer]), ctx, options, out);
    return out;
}

DwLayout::Paper DwLayout::paper(const DwDefinition& def, bool pdf)
{
    auto value = [&def](const char* name, const char* fallback) {
        return def.properties.value(QLatin1String(name), QLatin1String(fallback));
    };
    Paper paper;
    paper.code = to_int(value("print.paper.size", "0"));
    if (pdf) {
        // For a PDF, a custom size above 0 replaces the print paper code.
        const int custom = to_int(value("export.pdf.nativeoptions.customsize", "0"));
        if (custom > 0)
            paper.code = custom;
    }
    // The runtime's paper codes; Letter for the default (0) and for any code we do not know.
    static const QMap<int, QPageSize::PageSizeId> sheets = {
        {1, QPageSize::Letter},    {2, QPageSize::Letter}, {3, QPageSize::Tabloid},   {4, QPageSize::Ledger},
        {5, QPageSize::Legal},     {6, QPageSize::Statement}, {7, QPageSize::Executive}, {8, QPageSize::A3},
        {9, QPageSize::A4},        {10, QPageSize::A4},    {11, QPageSize::A5},       {12, QPageSize::JisB4},
        {13, QPageSize::JisB5},    {14, QPageSize::Folio}, {15, QPageSize::Quarto},
    };
    if (!sheets.contains(paper.code))
        paper.code = 1;
    paper.id = sheets.value(paper.code);
    // At 96 dots per inch: Letter is 816 × 1056.
    paper.size = QPageSize(paper.id).size(QPageSize::Inch) * 96.0;
    paper.landscape = to_int(value("print.orientation", "0")) == 1;
    // The sheet is turned but the margins keep their sides: Letter becomes 1056 wide and 816 high,
    // and the left margin still applies at the left.
    if (paper.landscape)
        paper.size.transpose();
    paper.margins = QMarginsF(Units::to_px_x(to_int(value("print.margin.left", "110"))),
                              Units::to_px_y(to_int(value("print.margin.top", "96"))),
                              Units::to_px_x(to_int(value("print.margin.right", "110"))),
                              Units::to_px_y(to_int(value("print.margin.bottom", "96"))));
    // A smaller print means a larger sheet to lay out on: at 80 percent Letter's 816 become 816 /
    // 0.8 = 1020. The margins are divided too, so they keep their size on paper once the page is
    // drawn at `scale`. A percentage outside 10 to 400 is ignored.
    const int percent = to_int(value("print.scale", "100"), 100);
    if (percent >= 10 && percent <= 400 && percent != 100) {
        paper.scale = percent / 100.0;
        paper.size /= paper.scale;
        paper.margins /= paper.scale;
    }
    return paper;
}

// At least 1, because start() takes 0 or less as no paging: a header and footer taller than the
// sheet would otherwise put all the rows on a single page. With 1, fill() still gives a page one
// band.
double DwLayout::body_height(const Paper& paper) const
{
    const double h = paper.size.height() - paper.margins.top() - paper.margins.bottom() - heights_[Header] -
                     heights_[Footer];
    return std::max(1.0, h);
}

} // namespace rt
