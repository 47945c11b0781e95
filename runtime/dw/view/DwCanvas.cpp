/*
 * Shows a DataWindow in a scroll area, either as one continuous run of bands between a fixed
 * header and footer or as a preview of paper pages, and turns mouse and keyboard input into calls
 * on the DataWindow. Positions are kept in layout units and multiplied by scale() to reach pixels.
 * After a change, refresh() sets the scroll ranges, puts the one edit widget over the current cell
 * and repaints, in that order. In preview a timer counts the pages in slices and widens the range
 * as they come. Typed text stays in the edit, marked by editor_modified_, until accept_text takes
 * it.
 */
#include "dw/view/DwCanvas.h"

#include "dw/DwDefinition.h"
#include "dw/DwRowsContext.h"
#include "dw/view/DataWindow.h"
#include "dw/view/DwAccessible.h"
#include "dw/view/DwEditor.h"
#include "dw/view/DwLayout.h"
#include "dw/view/DwPainter.h"
#include "win/ComboSearch.h"
#include "win/Keyboard.h"
#include "win/SheetKeys.h"
#include "win/Units.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <cmath>

namespace rt {

namespace {

// Grey space around the sheets of the preview, in layout units, so it grows and shrinks with the
// zoom.
constexpr double kPageGap = 16;
// Counting pages: a slice of work, then a pause for the program's events. One turn of the
// event loop may take a slice of counting, a slice of rows and a page's paint while a report
// loads, so each slice stays short.
constexpr int kCountingSlice = 10;
// Milliseconds, as is the repaint interval below it.
constexpr int kCountingPause = 5;
constexpr int kCountingRepaint = 250;

// A property that is not set arrives as an empty text and counts as no.
bool yes(const QString& v)
{
    const QString t = v.trimmed().toLower();
    return t == QLatin1String("yes") || t == QLatin1String("1") || t == QLatin1String("true");
}

} // namespace

DwCanvas::DwCanvas(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Tab is for the cells: Ctrl+Tab leaves the control, before a sheets' area takes it.
    setProperty(SheetKeys::k_keeps_tab, true);
    SheetKeys::install();
    setFrameShape(QFrame::StyledPanel);
    viewport()->setAutoFillBackground(false);
    DwAccessible::install();
    ComboSearch::install();
    // Single shot: each slice asks for the next one only while pages are left to count, so the
    // timer rests once the count is done.
    counting_.setSingleShot(true);
    counting_.setInterval(kCountingPause);
    connect(&counting_, &QTimer::timeout, this, &DwCanvas::count_pages);
}

// Runs one slice of the count for the timer, brings the scroll range and the view up to date when
// that is due, and starts the timer again until the layout says it is done.
void DwCanvas::count_pages()
{
    if (!dw_ || !preview())
        return;
    const DwLayout& l = dw_->layout();
    // Both values are read before the slice, because the slice changes them: whether the page in
    // view was complete, and how many pages there were.
    const bool shown = l.page(current_page() - 1).placed;
    const int before = l.page_count();
    const bool done = l.count_pages(kCountingSlice);
    // ranged_pages_ is the count the scroll range was last made for, not the count before this
    // slice. A refresh put off below therefore leaves the two different, and a later slice comes
    // back here even if it adds no page itself.
    if (l.page_count() != ranged_pages_ || done) {
        // The scroll range and the view follow the count a few times a second. Pages counted
        // below the view change in it only a page count it may print; the last page counted
        // before, which may still have been filling, lies past it. Between those times the
        // range waits too: each change repaints the scroll bar and tells a screen reader, and
        // slice after slice that would keep the window's thread from its events under load.
        const bool below_the_view = !done && shown && before > last_page_in_view() + 1;
        // With page index 2 the last in view, below_the_view needs more than 3 pages before the
        // slice: index 3, which may still have been filling, then lies out of sight. The first
        // time counted_paint_ is not valid yet, so the range is set without waiting.
        if (!below_the_view || !counted_paint_.isValid() || counted_paint_.elapsed() >= kCountingRepaint) {
            refresh();
            counted_paint_.start();
        }
        dw_->pages_counted();
    } else if (!shown) {
        viewport()->update(); // the page shown is still filling
    }
    // refresh() may have started the timer already through set_ranges(); starting it again would
    // only begin its pause anew.
    if (!done && !counting_.isActive())
        counting_.start(); // rows may still come
}

DwCanvas::~DwCanvas() = default;

bool DwCanvas::preview() const
{
    return dw_ && yes(dw_->definition().properties.value(QStringLiteral("print.preview")));
}

// The screen and the preview each have a zoom property of their own, in percent.
int DwCanvas::zoom() const
{
    if (!dw_)
        return 100;
    const QString key = preview() ? QStringLiteral("print.preview.zoom") : QStringLiteral("zoom");
    const int z = dw_->definition().properties.value(key, QStringLiteral("100")).toInt();
    // A text that is no number reads as 0 and, like a negative one, means 100. The rest is held to
    // 10 to 1000: "5" gives 10, "1200" gives 1000.
    return std::clamp(z <= 0 ? 100 : z, 10, 1000);
}

bool DwCanvas::rulers() const
{
    return preview() && yes(dw_->definition().properties.value(QStringLiteral("print.preview.rulers")));
}

double DwCanvas::header_height() const { return dw_ ? dw_->layout().band_height(DwLayout::Header) : 0; }
double DwCanvas::footer_height() const { return dw_ ? dw_->layout().band_height(DwLayout::Footer) : 0; }

// Distance from the top of one page to the top of the next. It needs dw_ set, unlike the two
// heights above, which give 0 without one.
double DwCanvas::page_pitch() const { return DwLayout::paper(dw_->definition()).size.height() + kPageGap; }

// Pages count from 0 here, but from 1 in current_page() and show_page(). With no ruler and a pitch
// of 1000, page 2 starts at 16 + 2000 = 2016.
QPointF DwCanvas::page_origin(int page) const { return QPointF(ruler() + kPageGap, ruler() + kPageGap + page * page_pitch()); }

// The ranges come first: a smaller range can move the scroll bar's value, and the edit is placed
// by that value.
void DwCanvas::refresh()
{
    if (!dw_)
        return;
    set_ranges();
    place_editor();
    viewport()->update();
}

// Index, from 0, of the page whose stretch holds the bottom edge of the view; the gap under a page
// belongs to that page. At scale 1 with no ruler and a pitch of 1000, scrolled to 1500 in a view
// 800 high, the bottom is 2300 - 16 = 2284 and the answer is 2. It is not limited to the pages
// counted so far.
int DwCanvas::last_page_in_view() const
{
    const double s = scale();
    const double bottom = (verticalScrollBar()->value() + viewport()->height()) / s - ruler() - kPageGap;
    return std::max(0, int(std::floor(bottom / page_pitch())));
}

void DwCanvas::set_ranges()
{
    const DwLayout& l = dw_->layout();
    const double s = scale();
    const QSize vp = viewport()->size();
    if (preview()) {
        const DwLayout::Paper paper = DwLayout::paper(dw_->definition());
        ranged_pages_ = l.page_count();
        // Each pitch ends with a gap, so with the one added here there is a gap above the first
        // page and one below the last.
        const double h = ruler() + kPageGap + l.page_count() * page_pitch();
        const double w = ruler() + 2 * kPageGap + paper.size.width();
        verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(h * s)) - vp.height()));
        horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(w * s)) - vp.width()));
        verticalScrollBar()->setPageStep(std::max(1, int(page_pitch() * s)));
        verticalScrollBar()->setSingleStep(std::max(1, int(20 * s)));
    } else {
        // Header and footer do not scroll, so only the height between them counts. At scale 1, a
        // view of 600 with a header of 40 and a footer of 20 leaves 540; a run of 1000 can then
        // scroll by 460.
        const double body = std::max(0.0, vp.height() - (header_height() + footer_height()) * s);
        verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(l.run_height() * s - body))));
        horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(l.width() * s)) - vp.width() + 2));
        verticalScrollBar()->setPageStep(std::max(1, int(body)));
        verticalScrollBar()->setSingleStep(std::max(1, int(l.band_height(DwLayout::Detail) * s)));
    }
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setPageStep(std::max(1, vp.width()));
    // The preview starts its count here, so any refresh sets it going again when the layout has
    // pages left to count.
    if (preview() && !l.counted() && !counting_.isActive())
        counting_.start();
    if (QAccessible::isActive()) {
        QAccessibleEvent e(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&e);
    }
}

// --- what is shown

QList<DwPrimitive> DwCanvas::screen_primitives(QRectF* body_clip) const
{
    // Builds what the continuous view shows, in layout units from the viewport's corner: the bands
    // of the run that meet the body, then the header and the footer. body_clip receives the area
    // between those two, which the caller must clip the rows to.
    QList<DwPrimitive> out;
    if (!dw_)
        return out;
    const DwLayout& l = dw_->layout();
    const auto ctx = dw_->rows_context(&l);
    DwLayout::Options options;
    options.dddw_text = [this](int c, const Value& v) { return dw_->dddw_text(c, v); };
    const double s = scale();
    const double header = header_height();
    const double body_h = viewport()->height() / s - header - footer_height();
    const double top = verticalScrollBar()->value() / s;
    const double left = -horizontalScrollBar()->value() / s;
    if (body_clip)
        *body_clip = QRectF(0, header, viewport()->width() / s, std::max(0.0, body_h));
    // On screen the whole run is page 0 of the layout, however many rows it has.
    if (l.page_count() > 0) {
        const DwLayout::Page& page = l.page(0);
        // Starting at the placement under the top edge and stopping at the first one below the
        // body keeps the cost to the bands in view. The first may begin above the body and reach
        // under the header.
        for (int i = l.placement_at(0, top); i < int(page.body.size()); ++i) {
            const DwLayout::Placement& pl = page.body[size_t(i)];
            if (pl.y >= top + body_h)
                break;
            l.band_primitives(pl.band, pl.row, QPointF(left, header + pl.y - top), *ctx, options, out);
        }
    }
    // Header and footer are built for the first and last row shown, so what they compute follows
    // the scrolling. They go last in the list because hit() reads it backwards and must find them
    // before a row that has slid under them.
    const int first = first_row_shown(), last = last_row_shown();
    l.band_primitives(DwLayout::Header, first, QPointF(left, 0), *ctx, options, out);
    l.band_primitives(DwLayout::Footer, last, QPointF(left, header + std::max(0.0, body_h)), *ctx, options, out);
    return out;
}

// Builds one page, counted from 0, with its sheet's corner at origin. Needs dw_ set; the callers
// see to that.
QList<DwPrimitive> DwCanvas::preview_primitives(int page, QPointF origin) const
{
    const DwLayout& l = dw_->layout();
    const auto ctx = dw_->rows_context(&l);
    DwLayout::Options options;
    options.screen = false;
    options.dddw_text = [this](int c, const Value& v) { return dw_->dddw_text(c, v); };
    QList<DwPrimitive> prims = l.page_primitives(page, DwLayout::paper(dw_->definition()), *ctx, options);
    // The layout places a page's primitives from the sheet's own corner. Rectangle and line are
    // both moved, since a primitive may be drawn from either.
    for (DwPrimitive& p : prims) {
        p.rect.translate(origin);
        p.line.translate(origin);
    }
    return prims;
}

// The primitives in viewport pixels, for comparing with the mouse. In preview only the current
// page is given, though paintEvent() may draw several.
QList<DwPrimitive> DwCanvas::shown_primitives() const
{
    if (!dw_)
        return {};
    const double s = scale();
    QList<DwPrimitive> prims;
    if (preview()) {
        const QPointF scroll(horizontalScrollBar()->value() / s, verticalScrollBar()->value() / s);
        const int page = current_page() - 1;
        prims = preview_primitives(page, page_origin(page) - scroll);
    } else {
        prims = screen_primitives();
    }
    for (DwPrimitive& p : prims) {
        // paintEvent() scales its painter instead and draws the unscaled primitives; here the
        // numbers themselves have to be in pixels.
        p.rect = QRectF(p.rect.topLeft() * s, p.rect.size() * s);
        p.line = QLineF(p.line.p1() * s, p.line.p2() * s);
    }
    return prims;
}

void DwCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    if (!dw_) {
        p.fillRect(viewport()->rect(), palette().base());
        return;
    }
    const double s = scale();
    p.setRenderHint(QPainter::TextAntialiasing);
    if (preview()) {
        p.fillRect(viewport()->rect(), QColor(128, 128, 128));
        const DwLayout& l = dw_->layout();
        const DwLayout::Paper paper = DwLayout::paper(dw_->definition());
        p.scale(s, s);
        const QPointF scroll(horizontalScrollBar()->value() / s, verticalScrollBar()->value() / s);
        const double view_h = viewport()->height() / s;
        // First page that can touch the view. Scrolled to 2500 with no ruler and a pitch of 1000,
        // it is 2484 / 1000, so index 2; above the first page it is held at 0.
        const int first = std::max(0, int((scroll.y() - ruler() - kPageGap) / page_pitch()));
        for (int i = first; i < l.page_count(); ++i) {
            const QPointF origin = page_origin(i) - scroll;
            if (origin.y() > view_h)
                break;
            const QRectF sheet(origin, paper.size);
            p.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
            p.fillRect(sheet, Qt::white);
            p.save();
            // Nothing on a page may spill over the grey or the next sheet; save and restore keep
            // this clip to the one page.
            p.setClipRect(sheet);
            DwPainter(p).draw(preview_primitives(i, origin));
            p.restore();
        }
        // The rulers are drawn in pixels, so the scaling has to go first.
        p.resetTransform();
        if (rulers())
            paint_rulers(p);
        return;
    }

    const QColor back = DwLayout::colour(dw_->definition().properties.value(QStringLiteral("color")), Qt::white);
    p.fillRect(viewport()->rect(), back.isValid() ? back : palette().base().color());
    p.scale(s, s);
    QRectF body;
    const QList<DwPrimitive> prims = screen_primitives(&body);
    DwPainter painter(p);
    const DwLayout& l = dw_->layout();
    const int header = l.band_index(QStringLiteral("header"));
    const int footer = l.band_index(QStringLiteral("footer"));
    p.save();
    // Rows are drawn first, clipped to the body, and header and footer afterwards without that
    // clip, so a row partly scrolled out never shows through them.
    p.setClipRect(body);
    for (const DwPrimitive& d : prims)
        if (d.band != header && d.band != footer)
            painter.draw(d);
    p.restore();
    for (const DwPrimitive& d : prims)
        if (d.band == header || d.band == footer)
            painter.draw(d);

    // The current row and cell.
    const int row = dw_->get_row();
    // Without a current row, or with one the layout has not placed, no mark is drawn at all.
    if (const DwLayout::Placement* pl = row > 0 ? l.detail_of(row) : nullptr) {
        const double y = header_height() + pl->y - verticalScrollBar()->value() / s;
        // At least as wide as the view, so that the focus rectangle spans the window even when the
        // columns end earlier.
        const QRectF band(-horizontalScrollBar()->value() / s, y, std::max(l.width(), viewport()->width() / s), pl->height);
        // The earlier restore dropped this clip; the mark of a row half out of view must not run
        // over the header or footer either.
        p.setClipRect(body);
        switch (dw_->row_focus_indicator()) {
        case DataWindow::RowFocusIndicator::FocusRect:
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(band.adjusted(0.5, 0.5, -1, -1));
            break;
        case DataWindow::RowFocusIndicator::Hand: {
            const double mid = y + pl->height / 2;
            // The arrow keeps to the left edge of the view: unlike the band, it does not move with
            // horizontal scrolling.
            QPolygonF arrow({QPointF(1, mid - 5), QPointF(7, mid), QPointF(1, mid + 5)});
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPolygon(arrow);
            p.setBrush(Qt::NoBrush);
            break;
        }
        default: break;
        }
        // An edit shows by itself where the keyboard is. The dotted frame is for a current cell
        // without one, and only while the control holds the focus.
        if (!editor_ && hasFocus()) {
            const QRect cell = cell_rect(row, dw_->get_column());
            if (!cell.isEmpty()) {
                // cell_rect() answers in pixels, so the scaling is undone. The clip can go too,
                // because it gives an empty rectangle for a cell not wholly inside the body.
                p.resetTransform();
                p.setClipping(false);
                p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
}

// Draws both rulers in pixels along the viewport's edges, with their zero at the corner of the
// current page.
void DwCanvas::paint_rulers(QPainter& p)
{
    const double s = scale();
    const int r = int(ruler());
    const QColor face(235, 235, 225);
    p.fillRect(QRect(0, 0, viewport()->width(), r), face);
    p.fillRect(QRect(0, 0, r, viewport()->height()), face);
    p.setPen(QColor(80, 80, 80));
    QFont f = font();
    f.setPointSizeF(6.5);
    p.setFont(f);
    const QPointF origin = page_origin(current_page() - 1) * s -
                           QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Inches, in eighths.
    for (int i = 0; i < 8 * 20; ++i) {
        // An eighth of an inch is 12 layout units, an inch 96. For i = 8 the tick stands 96 units
        // from the page's corner, is the longest (r / 2) and carries a "1"; i = 4 gives a half
        // inch, r / 3, and the others r / 5.
        const double x = origin.x() + i * 12 * s;
        const double y = origin.y() + i * 12 * s;
        const int len = i % 8 == 0 ? r / 2 : (i % 4 == 0 ? r / 3 : r / 5);
        // Ticks that fall under the other ruler or past the view are left out; the same goes for
        // the vertical ones.
        if (x > r && x < viewport()->width()) {
            p.drawLine(QPointF(x, r - len), QPointF(x, r));
            if (i % 8 == 0 && i > 0)
                p.drawText(QPointF(x + 2, r / 2.0), QString::number(i / 8));
        }
        if (y > r && y < viewport()->height()) {
            p.drawLine(QPointF(r - len, y), QPointF(r, y));
            if (i % 8 == 0 && i > 0)
                p.drawText(QPointF(2, y - 2), QString::number(i / 8));
        }
    }
    p.drawLine(QPointF(r, r), QPointF(viewport()->width(), r));
    p.drawLine(QPointF(r, r), QPointF(r, viewport()->height()));
}

void DwCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

// The header and footer stay while the rows move, so the whole viewport is repainted instead of
// shifting its pixels. The edit is a widget of its own and has to be moved along with its cell.
void DwCanvas::scrollContentsBy(int, int dy)
{
    place_editor();
    viewport()->update();
    // Only vertical moves are reported, and the position is taken back to its size without zoom
    // before it is converted.
    if (dy != 0 && dw_)
        dw_->fire_scroll(Units::from_px_y(int(verticalScrollBar()->value() / scale())));
}

// --- rows and pages

int DwCanvas::current_page() const
{
    if (!dw_)
        return 1;
    const DwLayout& l = dw_->layout();
    if (preview()) {
        // Adding a third of the pitch turns the page once two thirds of it have gone by. With a
        // pitch of 900, 599 past the first page's top is still page 1, and 600 is page 2.
        const double y = verticalScrollBar()->value() / scale() - ruler() - kPageGap + page_pitch() / 3;
        return std::clamp(int(std::floor(y / page_pitch())) + 1, 1, std::max(1, l.page_count()));
    }
    const double s = scale();
    // On screen a page is one body height: at scale 1, scrolled to 1200 with a body of 500, this
    // is page 3. The lower limit of 1 avoids dividing by zero when header and footer fill the
    // view.
    const double body = std::max(1.0, viewport()->height() / s - header_height() - footer_height());
    return int(verticalScrollBar()->value() / s / body) + 1;
}

int DwCanvas::first_row_shown() const
{
    if (!dw_ || dw_->row_count() == 0)
        return 0;
    const DwLayout& l = dw_->layout();
    if (preview())
        return l.page(current_page() - 1).first_row;
    const double top = verticalScrollBar()->value() / scale();
    const DwLayout::Page& page = l.page(0);
    // Bands other than detail ones are passed over until the first that belongs to a row.
    for (int i = l.placement_at(0, top); i < int(page.body.size()); ++i)
        if (page.body[size_t(i)].band == DwLayout::Detail)
            return page.body[size_t(i)].row;
    // No detail band follows the top edge, as when only closing bands are in view: the last row
    // stands for them.
    return dw_->row_count();
}

int DwCanvas::last_row_shown() const
{
    if (!dw_ || dw_->row_count() == 0)
        return 0;
    const DwLayout& l = dw_->layout();
    if (preview())
        return l.page(current_page() - 1).last_row;
    const double s = scale();
    const double bottom = verticalScrollBar()->value() / s + viewport()->height() / s - header_height() - footer_height();
    const DwLayout::Page& page = l.page(0);
    // Starting from the first row shown gives an answer even when that row is taller than the body
    // and never fits.
    int last = first_row_shown();
    for (int i = l.placement_at(0, verticalScrollBar()->value() / s); i < int(page.body.size()); ++i) {
        const DwLayout::Placement& pl = page.body[size_t(i)];
        // A row counts only when it fits whole, with half a unit allowed for rounding. With the
        // bottom at 540, a row from 520 to 540 counts and one from 530 to 550 ends the search.
        if (pl.y + pl.height > bottom + 0.5)
            break;
        if (pl.band == DwLayout::Detail)
            last = pl.row;
    }
    return last;
}

// Counts at once, without waiting for the timer, until the given page exists or the rows run out.
// A negative page asks for the full count. It does nothing outside the preview.
void DwCanvas::count_to(int page)
{
    if (!dw_ || !preview())
        return;
    const DwLayout& l = dw_->layout();
    if (page < 0)
        l.count_pages();
    while (!l.counted() && l.page_count() < page) {
        // A step that adds no page ends the loop; without this check it would spin for as long as
        // the layout reports the count as unfinished.
        const int before = l.page_count();
        l.count_pages(0);
        if (l.page_count() == before)
            break; // the rows read so far are counted
    }
    // No waiting here as in count_pages(): the caller may scroll next, and the scroll bar cuts a
    // value to the range it has.
    if (l.page_count() != ranged_pages_ || l.counted()) {
        refresh();
        dw_->pages_counted();
    }
}

void DwCanvas::show_page(int page)
{
    if (!dw_ || !preview())
        return;
    // The count comes before the scrolling, so that the range reaches the page. A page past the
    // end is then brought back: 50 of 12 shows page 12.
    count_to(page);
    const int n = std::clamp(page, 1, std::max(1, dw_->layout().page_count()));
    verticalScrollBar()->setValue(int(std::floor((page_origin(n - 1).y() - kPageGap) * scale())));
}

// Moves the view as little as it takes to show the row whole and answers 1, or -1 when the row has
// no place in the layout. In preview it goes to the top of the row's page.
int DwCanvas::scroll_to_row(int row)
{
    if (!dw_)
        return -1;
    const DwLayout& l = dw_->layout();
    if (preview()) {
        show_page(l.page_of_row(row));
        return 1;
    }
    const DwLayout::Placement* pl = l.detail_of(row);
    // With no rows there is no detail band to find; asking for row 1 or less still goes to the top
    // and counts as done.
    if (!pl)
        return row <= 1 ? (verticalScrollBar()->setValue(0), 1) : -1;
    const double s = scale();
    const double body = viewport()->height() / s - header_height() - footer_height();
    const double top = verticalScrollBar()->value() / s;
    // A row above the view comes to the top of the body, one below it to the bottom, and one
    // already whole in view moves nothing. At scale 1 with a body of 540 scrolled to 0, a row from
    // 700 to 720 needs 720 - 540 = 180. Rounding down for the first and up for the second keeps
    // the row's edge from being cut.
    if (pl->y < top)
        verticalScrollBar()->setValue(int(std::floor(pl->y * s)));
    else if (pl->y + pl->height > top + body)
        verticalScrollBar()->setValue(int(std::ceil((pl->y + pl->height - body) * s)));
    return 1;
}

// On screen a page is the scroll bar's page step, one body height as set_ranges() left it; in
// preview it is a sheet. Negative counts go back.
int DwCanvas::scroll_pages(int pages)
{
    if (!dw_)
        return -1;
    if (preview())
        show_page(current_page() + pages);
    else
        verticalScrollBar()->setValue(verticalScrollBar()->value() + pages * verticalScrollBar()->pageStep());
    return 1;
}

// One step is the height of the detail band on screen, but a fixed 20 units in preview. The scroll
// bar itself stops at either end.
int DwCanvas::scroll_rows(int rows)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rows * verticalScrollBar()->singleStep());
    return 1;
}

// --- hit testing

DwCanvas::Hit DwCanvas::hit(QPoint pos) const
{
    // Looks for an object first and, where there is none, for the row whose band lies under the
    // point, so a click between two cells still finds its row. What is not found keeps the
    // defaults of Hit.
    Hit h;
    if (!dw_)
        return h;
    const QPointF at = QPointF(pos);
    const QList<DwPrimitive> prims = shown_primitives();
    const DwLayout& l = dw_->layout();
    // The band under the point gives the row, the topmost object under it gives the name.
    for (int i = int(prims.size()) - 1; i >= 0; --i) {
        const DwPrimitive& p = prims[i];
        // Selection marks and objects without a name cannot be hit; the search goes on to what
        // lies beneath them.
        if (p.kind == DwPrimitive::Kind::Selection || p.object.isEmpty())
            continue;
        // The extra pixel on each side lets an object with no width or height of its own, such as
        // a thin line, be hit at all.
        if (p.rect.adjusted(-1, -1, 1, 1).contains(at)) {
            h.object = p.object;
            h.type = p.object_type;
            h.editable = p.editable;
            h.band = p.band;
            if (p.band == DwLayout::Detail)
                h.row = p.row;
            return h;
        }
    }
    if (!preview()) {
        const double s = scale();
        // From the viewport to the run: at scale 1, with a header of 40 and scrolled to 100, a
        // point at 60 is at 120 in the run.
        const double y = pos.y() / s - header_height() + verticalScrollBar()->value() / s;
        if (pos.y() / s >= header_height() && l.page_count() > 0) {
            const int i = l.placement_at(0, y);
            const DwLayout::Page& page = l.page(0);
            // placement_at() can answer an index past the last band, or a band that starts below
            // the point, so both are checked before the row is taken.
            if (i < int(page.body.size()) && page.body[size_t(i)].y <= y && page.body[size_t(i)].band == DwLayout::Detail) {
                h.row = page.body[size_t(i)].row;
                h.band = DwLayout::Detail;
            }
        }
    } else {
        const double s = scale();
        const QPointF scroll(horizontalScrollBar()->value() / s, verticalScrollBar()->value() / s);
        const int page = current_page() - 1;
        // The same for a sheet: what lies above the body here is the page's own origin, the
        // paper's top margin and the header.
        const double y = pos.y() / s + scroll.y() - page_origin(page).y() - DwLayout::paper(dw_->definition()).margins.top() -
                         header_height();
        if (y >= 0 && page < l.page_count()) {
            const int i = l.placement_at(page, y);
            const DwLayout::Page& pg = l.page(page);
            if (i < int(pg.body.size()) && pg.body[size_t(i)].y <= y && pg.body[size_t(i)].band == DwLayout::Detail) {
                h.row = pg.body[size_t(i)].row;
                h.band = DwLayout::Detail;
            }
        }
    }
    return h;
}

// The cell in viewport pixels, or an empty rectangle when it cannot be shown whole. Row and column
// count from 1, while the definition's columns count from 0.
QRect DwCanvas::cell_rect(int row, int column) const
{
    if (!dw_ || preview() || row < 1 || column < 1)
        return {};
    const DwLayout& l = dw_->layout();
    const DwLayout::Placement* pl = l.detail_of(row);
    const DwObject* o = dw_->definition().column_object(column - 1);
    if (!pl || !o)
        return {};
    const double s = scale();
    const auto ctx = dw_->rows_context(&l);
    QList<DwPrimitive> prims;
    DwLayout::Options options;
    options.selection = false;
    // Only this row's band is built, at the place it has after scrolling, and the column's object
    // is then looked up in it by name.
    l.band_primitives(DwLayout::Detail, row,
                      QPointF(-horizontalScrollBar()->value() / s, header_height() + pl->y - verticalScrollBar()->value() / s),
                      *ctx, options, prims);
    for (const DwPrimitive& p : prims) {
        if (p.object.compare(o->name, Qt::CaseInsensitive) != 0)
            continue;
        const QRectF r(p.rect.topLeft() * s, p.rect.size() * s);
        const double body_top = header_height() * s;
        const double body_bottom = viewport()->height() - footer_height() * s;
        // A cell cut by the header or footer counts as not shown, or the edit, a widget above the
        // drawing, would cover them. Half a pixel is allowed for rounding.
        if (r.top() < body_top - 0.5 || r.bottom() > body_bottom + 0.5)
            return {};
        return r.toAlignedRect();
    }
    return {};
}

// --- the edit

void DwCanvas::remove_editor()
{
    // A key the old edit kept is over; Qt may build the next key event at the same address.
    handled_key_ = nullptr;
    if (editor_) {
        QWidget* e = editor_;
        // Cleared before the focus moves: otherwise focusInEvent() would hand the focus straight
        // back to this edit, and eventFilter() would accept its text on the way out.
        editor_ = nullptr;
        // The focus comes back here before the edit goes, or Qt would hand it on.
        if (e->hasFocus())
            setFocus(Qt::OtherFocusReason);
        e->removeEventFilter(this);
        e->hide();
        // Deleted later, not now, since this can run inside one of the edit's own events, for
        // instance a key that moves to another cell.
        e->deleteLater();
    }
    editor_row_ = 0;
    editor_column_ = 0;
    editor_modified_ = false;
}

// Brings the edit in line with the current row and column: makes, keeps, refills, hides or drops
// it. It runs at each refresh and scroll, so it must leave a text being typed alone.
void DwCanvas::place_editor()
{
    if (!dw_ || preview()) {
        remove_editor();
        return;
    }
    const int row = dw_->get_row();
    const int column = dw_->get_column();
    const DwDefinition& def = dw_->definition();
    const DwObject* o = column > 0 && column <= def.column_count() ? def.column_object(column - 1) : nullptr;
    bool editable = false;
    if (o && row > 0) {
        // Whether the cell can be edited is read from its primitive. The row is built at the
        // origin just for that flag; its position does not matter here.
        const auto ctx = dw_->rows_context(nullptr);
        QList<DwPrimitive> prims;
        DwLayout::Options options;
        options.selection = false;
        dw_->layout().band_primitives(DwLayout::Detail, row, QPointF(), *ctx, options, prims);
        for (const DwPrimitive& p : prims)
            if (p.object.compare(o->name, Qt::CaseInsensitive) == 0)
                editable = p.editable;
    }
    if (!editable) {
        remove_editor();
        return;
    }
    if (!editor_ || editor_row_ != row || editor_column_ != column) {
        // A changed text is never thrown away here, even though the current cell is already
        // another one.
        if (editor_modified_ && editor_)
            return; // the edit text waits for accept_text
        remove_editor();
        QWidget* e = DwEditor::create(*dw_, column - 1, viewport());
        if (!e)
            return;
        editor_ = e;
        editor_row_ = row;
        editor_column_ = column;
        filling_editor_ = true;
        DwEditor::set_text(e, DwEditor::initial_text(*dw_, column - 1, dw_->get_item(row, def.columns[column - 1].name)));
        // A cell entered by Tab or the arrows is replaced by what is typed; a click puts the
        // caret where it fell (mousePressEvent).
        if (keyed_)
            DwEditor::select_all(e);
        else
            DwEditor::auto_select(e, def.columns[column - 1]);
        filling_editor_ = false;
        editor_modified_ = false;
        e->installEventFilter(this);
        // Out of the window's Tab chain: made after every other control, it would stand last
        // in it. The control itself is in the chain and hands the keyboard to it.
        e->setFocusPolicy(Qt::ClickFocus);
        e->setAccessibleName(dw_->column_label(column - 1));
        if (auto* edit = qobject_cast<QLineEdit*>(e)) {
            // textEdited comes only from the user's typing. The signals used for the other kinds
            // also come when code sets the text, so they look at filling_editor_ first.
            connect(edit, &QLineEdit::textEdited, this, [this] { editor_modified_ = true; });
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(e)) {
            connect(text, &QPlainTextEdit::textChanged, this, [this] {
                if (!filling_editor_)
                    editor_modified_ = true;
            });
        } else if (auto* box = qobject_cast<QComboBox*>(e)) {
            connect(box, &QComboBox::currentIndexChanged, this, [this] {
                if (!filling_editor_)
                    editor_modified_ = true;
            });
            connect(box, &QComboBox::editTextChanged, this, [this] {
                if (!filling_editor_)
                    editor_modified_ = true;
            });
            // The line edit inside an editable box gets events of its own that do not pass the
            // box's filter; eventFilter() knows it by its parent.
            if (box->lineEdit())
                box->lineEdit()->installEventFilter(this);
        }
    } else {
        DwEditor::apply_password(editor_, def.columns[column - 1]);
        // The same cell shown again (its text accepted, the data changed around it): the caret
        // and the selection stay where the user left them unless the text itself changes.
        const QString shown = DwEditor::initial_text(*dw_, column - 1, dw_->get_item(row, def.columns[column - 1].name));
        if (!editor_modified_ && shown != DwEditor::text(editor_)) {
            filling_editor_ = true;
            DwEditor::set_text(editor_, shown);
            DwEditor::auto_select(editor_, def.columns[column - 1]);
            filling_editor_ = false;
        }
    }
    const QRect cell = cell_rect(row, column);
    // Hidden but kept: the text typed so far is still there when the cell scrolls back into view.
    if (cell.isEmpty()) {
        editor_->hide();
        return;
    }
    editor_->setGeometry(cell);
    QFont f = font();
    // 8 points at scale 1, growing with the zoom but never under 4: at scale 0.25 it would be 2
    // and becomes 4.
    f.setPointSizeF(std::max(4.0, 8 * scale()));
    editor_->setFont(f);
    editor_->show();
    // The edit takes the keyboard only if the control or something in it already has it; a refresh
    // must not pull the focus out of another control.
    if (hasFocus() || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget())))
        editor_->setFocus(Qt::OtherFocusReason);
}

QString DwCanvas::editor_text() const { return editor_ ? DwEditor::text(editor_) : QString(); }

void DwCanvas::set_editor_text(const QString& text)
{
    if (!editor_)
        return;
    filling_editor_ = true;
    DwEditor::set_text(editor_, text);
    filling_editor_ = false;
    // A text set by the program counts as typed: place_editor() will not overwrite it with the
    // stored value.
    editor_modified_ = true;
}

// With the mark gone, place_editor() may again refill the edit or move on to another cell.
void DwCanvas::set_editor_clean() { editor_modified_ = false; }

void DwCanvas::select_editor_text()
{
    if (editor_)
        DwEditor::select_all(editor_);
}

// --- input

bool DwCanvas::handle_key(QKeyEvent* event)
{
    // Offers the key to the DataWindow; true means it was taken and must go no further. A key
    // without a virtual key code is left to Qt.
    if (!dw_)
        return false;
    const int vk = Keyboard::vk_from_qt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
    if (vk == 0)
        return false;
    int flags = Keyboard::flags_of(event->modifiers());
    // Qt reports Shift+Tab as a key of its own, so the shift flag is added in case the modifiers
    // lack it.
    if (event->key() == Qt::Key_Backtab)
        flags |= Keyboard::FlagShift;
    // A list keeps its arrows to itself.
    if (qobject_cast<QComboBox*>(editor_.data()) && (vk == Keyboard::Up || vk == Keyboard::Down))
        return dw_->trigger_event(QStringLiteral("key"), {Value(std::int32_t(vk)), Value(std::int32_t(flags))})
                   .int_or(0) == 1;
    // Holds only during this call: a cell entered inside it gets its whole text selected by
    // place_editor().
    const QScopedValueRollback keyed(keyed_, true);
    return dw_->handle_key(vk, flags);
}

// A closed list opens on the space bar, which would lose the rest of a name typed into it
// ("Marzo de 2026" would stop at the first "Marzo"): after a letter the space goes on with the
// search, as it does in an open list.
bool DwCanvas::continue_list_search(const QKeyEvent* key)
{
    auto* box = qobject_cast<QComboBox*>(editor_.data());
    if (!box || box->isEditable())
        return false;
    const bool space = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
    // Typing "Marzo de": the "M" sets searching_list_ and goes on to the box, and the space then
    // continues the search below. A space typed first finds the mark down and opens the list as
    // usual; a key without printable text takes the mark down again.
    if (!space || !searching_list_) {
        searching_list_ = !space && !key->text().isEmpty() && key->text().at(0).isPrint();
        return false;
    }
    QAbstractItemView* view = box->view();
    // The search starts from the view's current item, which may differ from the box's while the
    // list is closed, so they are made equal first.
    view->setCurrentIndex(box->model()->index(box->currentIndex(), box->modelColumn(), box->rootModelIndex()));
    view->keyboardSearch(key->text());
    if (view->currentIndex().isValid() && view->currentIndex().row() != box->currentIndex())
        box->setCurrentIndex(view->currentIndex().row());
    return true;
}

// A plain Tab is offered to the DataWindow first and leaves the control only if it is not taken;
// with Ctrl it leaves straight away. Alt+Tab is not handled.
bool DwCanvas::tab_key(QKeyEvent* event)
{
    if ((event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) || (event->modifiers() & Qt::AltModifier))
        return false;
    const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    // Ctrl+Tab leaves a control that keeps Tab for its cells, as Qt's own tables do; it never
    // reaches the sheets' area, which would change the sheet.
    if ((event->modifiers() & Qt::ControlModifier) || !handle_key(event))
        leave(forward);
    // True even when leave() stayed where it was, so that Qt does not move the focus itself.
    return true;
}

void DwCanvas::leave(bool forward)
{
    // If the typed text is refused, the focus stays in the control.
    if (dw_ && editor_ && dw_->accept_text() < 0)
        return;
    // Tab stays within the nearest MDI sheet around the control, or within the window when there
    // is none.
    QWidget* area = window();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w)) {
            area = w;
            break;
        }
    QWidget* w = this;
    for (int guard = 0; guard < 10000; ++guard) {
        // The focus chain is a ring: coming back to this control means there is nowhere to go. The
        // loop's limit covers a ring that never returns here.
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return;
        if (isAncestorOf(w) || !area->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
            !w->isEnabled() || w->focusProxy())
            continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool DwCanvas::eventFilter(QObject* watched, QEvent* event)
{
    // Order matters for a key: the space of a list search first, then Tab, then the DataWindow,
    // and last the edit itself.
    if (event->type() == QEvent::KeyPress && watched == editor_ && continue_list_search(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::KeyPress && editor_ &&
        (watched == editor_ || (watched->parent() == editor_ && qobject_cast<QComboBox*>(editor_.data()))) &&
        tab_key(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::KeyPress && editor_ &&
        (watched == editor_ || (watched->parent() == editor_ && qobject_cast<QComboBox*>(editor_.data())))) {
        if (handle_key(static_cast<QKeyEvent*>(event)))
            return true;
        // If the edit ignores this key, Qt passes it up to the control; the mark lets
        // keyPressEvent() know that the DataWindow has already been asked.
        handled_key_ = event;
    }
    // The edit stands over its cell: a double-click on it is one on the cell, as the first
    // click of a double-click on another cell brings the edit under the second.
    if (event->type() == QEvent::MouseButtonDblClick && editor_ && dw_ &&
        (watched == editor_ || watched->parent() == editor_)) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            // Mapped through the screen, because the event may come from the line edit inside a
            // box, with a corner of its own.
            const QPoint pos = viewport()->mapFromGlobal(me->globalPosition().toPoint());
            const Hit h = hit(pos);
            dw_->user_double_clicked(pos, h.row, h.object);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == editor_ && dw_) {
        // Leaving the control accepts what was typed, as moving within it does.
        auto* fe = static_cast<QFocusEvent*>(event);
        QWidget* to = QApplication::focusWidget();
        // A popup, such as the box's own list, only borrows the focus, and a move inside the
        // control is no leaving: neither accepts the text.
        if (fe->reason() != Qt::PopupFocusReason && (!to || !isAncestorOf(to)))
            dw_->accept_text();
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void DwCanvas::keyPressEvent(QKeyEvent* event)
{
    // Only the address is compared, so the mark is cleared as soon as it has matched.
    if (event == handled_key_) {
        handled_key_ = nullptr;
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (handle_key(event))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}

// Tab has to be caught here: QWidget's own event() turns it into a change of focus before
// keyPressEvent() could see it.
bool DwCanvas::event(QEvent* event)
{
    // Tab moves between the cells, and out of the control past the last one.
    if (event->type() == QEvent::KeyPress && tab_key(static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == SheetKeys::leave_event()) {
        leave(SheetKeys::leave_forward(event));
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void DwCanvas::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // With the edit hidden because its cell is scrolled away, the control keeps the focus and gets
    // the keys itself.
    if (editor_ && editor_->isVisible()) {
        editor_->setFocus(Qt::OtherFocusReason);
        const Qt::FocusReason reason = event->reason();
        const bool keyed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        // The edit lost its selection when the focus left: an amount entered again is replaced
        // by what is typed, as when the cell was first entered; so is any cell entered by Tab.
        // Back from a question, the caret stays where the user left it.
        if (!editor_modified_ && keyed)
            DwEditor::select_all(editor_);
        else if (!editor_modified_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && dw_ &&
                 editor_column_ > 0 && editor_column_ <= dw_->definition().column_count())
            DwEditor::auto_select(editor_, dw_->definition().columns[editor_column_ - 1]);
    }
    viewport()->update();
}

void DwCanvas::mousePressEvent(QMouseEvent* event)
{
    if (!dw_)
        return;
    // Focus first: an edit made during the click takes the keyboard only when the control already
    // has it.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    // Taken before the DataWindow is told, as its answer to the click may scroll the view or
    // change the current cell.
    const Hit h = hit(pos);
    if (event->button() == Qt::RightButton) {
        dw_->user_right_clicked(pos, h.row, h.object);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    dw_->user_clicked(pos, h.row, h.object, h.type == QLatin1String("button"), h.editable);
    // The edit comes up under the click: its caret goes where the click fell.
    if (editor_ && editor_->isVisible() && editor_->geometry().contains(pos))
        DwEditor::put_caret_at(editor_, editor_->mapFromParent(pos));
}

// For cells with no edit over them; a double-click on the edit comes through eventFilter() and
// ends in the same call.
void DwCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!dw_ || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const Hit h = hit(pos);
    dw_->user_double_clicked(pos, h.row, h.object);
}

} // namespace rt
