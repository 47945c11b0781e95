#pragma once

#include "dw/view/DwPrimitive.h"

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class DwBuffer;
class DwColumn;
class DwDefinition;
class DwObject;
class DwTextWrap;
class ExprContext;
class Expression;
class Value;

// The one layout pass of a DataWindow: which band is drawn for which row where, on pages (a
// report, print preview, printing, PDF) or in one run (the control on screen), and the
// primitives each placed band turns into. Geometry is in pixels at 96 dots per inch; the
// definition's units go through Units.
//
// Bands follow the rows: the header of each group level that starts at a row, the row's
// detail, the trailer of each level that ends there, and the summary after the last row. A
// page repeats the header band at its top and the footer band at its bottom. A DataWindow
// without rows still has one page. A group level with newpage begins each of its groups on a
// page of its own; with header.repeat its header band is drawn again at the top of every
// further page the group takes; with resetpagecount page() and pagecount() count the pages
// from the group's first. An expression drawn on a page sees that page, whatever its row.
//
// A column, computed field or text of a band between the page's header and footer whose
// height.autosize is "yes" wraps its text to its width, and the band grows, for that row, by the
// lines added (the other objects keep their places). The lines are measured once, here, with the
// metrics of DwTextWrap, and every device draws them as measured: the pages break alike on
// screen, in print preview, on paper and in the PDF. A drop-down DataWindow column is measured
// by its value, not by the text it shows.
//
// Pages are laid out lazily: start() only notes where each page begins as count_pages() walks
// the rows (a few at a time, so a window can count a long report between its events), and a
// page's bands are placed when the page is first asked for. While rows are still arriving
// (rows_complete false) the count stops at the last row read: a group's trailer waits for the
// row after it and the summary for the end. place() does it all at once, for print and PDF.
class DwLayout {
public:
    struct Placement {
        int band = 0;
        int row = 0; // the row the band is drawn for; 0 for none
        double y = 0; // from the top of the page's body (or of the run)
        double height = 0;
    };
    // Where placing stands: at step `step` of row `row`'s bands (the headers of the levels
    // from `starts`, the detail, the trailers), or at the summary past the last row.
    struct Cursor {
        int row = 1;
        int step = 0;
        int starts = 1;
    };
    struct Page {
        std::vector<Placement> body; // placed when the page is first asked for
        int first_row = 0; // rows whose detail is on the page; 0 when none is
        int last_row = 0;
        Cursor start;
        bool placed = false;
    };
    // The sheet in the units the page is laid out in: at a print scale below 100 % the page
    // holds more (its size and margins grow by 1/scale) and is drawn smaller by `scale`.
    struct Paper {
        QSizeF size;      // the whole sheet
        QMarginsF margins;
        int code = 1;     // the runtime's paper codes: 1 Letter, 5 Legal, 9 A4, ...
        QPageSize::PageSizeId id = QPageSize::Letter;
        bool landscape = false;
        double scale = 1.0;
    };
    struct Options {
        bool selection = true; // selected rows are shown as selected (screen and preview)
        bool screen = true;    // grid lines and editable marks, as on screen
        // Shown text of a drop-down DataWindow column's value; empty function: the value itself.
        std::function<QString(int column, const Value& value)> dddw_text;
    };

    enum Band { Header = 0, Detail = 1, Summary = 2, Footer = 3 };

    explicit DwLayout(const DwDefinition& def);
    ~DwLayout();

    const QStringList& band_names() const { return band_names_; }
    int band_index(const QString& name) const { return int(band_names_.indexOf(name)); }
    double band_height(int band) const { return heights_[size_t(band)]; }
    // Height of a band drawn for `row`: grown by its wrapping texts.
    double band_height(int band, int row, const ExprContext& ctx, const Options& options) const;
    // Right edge of the widest object.
    double width() const { return width_; }

    // Places the bands for the primary rows of `data`: on pages whose body (between header
    // and footer) is `body_height` high, or in one run when it is 0 or less. Every page is
    // counted before it returns.
    void place(const DwBuffer& data, double body_height);
    // The same without counting: pages are counted by count_pages and placed when asked for.
    // The layout reads `data` until it is started anew.
    void start(const DwBuffer& data, double body_height, bool rows_complete = true);
    // More rows may still come (false) or all are in (true, the default).
    void set_rows_complete(bool complete);
    // Counts pages for about `budget_ms` (all when negative); true once every page is counted.
    bool count_pages(int budget_ms = -1) const;
    // Every page is counted: the rows are complete and walked to the end.
    bool counted() const { return counted_; }
    // Pages counted so far (the last may still grow while counting goes on).
    int page_count() const { return int(pages_.size()); }
    const Page& page(int index) const;
    // 1-based page of a row's detail; 1 for a row that is not placed.
    int page_of_row(int row) const;
    // 0-based page an expression of `row` is on: the one being drawn, else the row's detail's.
    int page_seen(int row) const;
    // What page() and pagecount() say on a page (0-based): of the report, or of its group's
    // pages when a group level resets the count (counted on to the group's end).
    int page_number(int index) const;
    int page_total(int index) const;
    // Height of the run (one-run placing).
    double run_height() const { return run_height_; }
    // Index of the first placement of `page` whose bottom is below `y`.
    int placement_at(int page, double y) const;
    // The placement of a row's detail band, or null.
    const Placement* detail_of(int row) const;

    // The primitives of one band drawn for `row` with its top-left at `origin`.
    void band_primitives(int band, int row, QPointF origin, const ExprContext& ctx, const Options& options,
                         QList<DwPrimitive>& out) const;
    // Everything on a page of the report, the paper's margins included.
    QList<DwPrimitive> page_primitives(int index, const Paper& paper, const ExprContext& ctx,
                                       const Options& options) const;

    // The paper of a definition: datawindow.print.paper.size (5 Legal, anything else Letter),
    // or for the PDF's sheet the export's custom size when it names one; orientation 1 is landscape.
    static Paper paper(const DwDefinition& def, bool pdf = false);
    // Height left for the rows on a page of `paper`.
    double body_height(const Paper& paper) const;
    // A colour value of the definition (red + 256 × green + 65536 × blue, or one of the
    // runtime's system colours); invalid for transparent.
    static QColor colour(const QString& value, const QColor& fallback);
    // Shown text of a column's value: code table, check box, password, display format.
    QString display_text(int column, const Value& v, const DwObject* object, const ExprContext& ctx, int row,
                         const Options& options) const;

private:
    // What an object draws the same on every row, worked out once when none of its properties
    // depends on the row: its primitive at origin (0, 0) without the row's text.
    struct Fixed {
        bool valid = false;
        bool hidden = false;
        DwPrimitive look;
        int column = -1;     // columns: the column's index
        bool checkbox = false;
        bool shows_text = false; // a column that shows its text as held: no format, code table or edit style
        QString format;      // columns and computed fields
        std::shared_ptr<const Expression> expression; // computed fields
    };
    Fixed fixed_look(const DwObject& o) const;
    // The primitive of one object for `row`, its properties read anew.
    void band_primitives_of(const DwObject& o, int band, int row, QPointF origin, const ExprContext& ctx,
                            const Options& options, QList<DwPrimitive>& out) const;
    // The text a fixed column or computed field shows in `row`.
    QString fixed_text(const Fixed& f, int row, const ExprContext& ctx, const Options& options) const;
    // Breaks a wrapping object's text into lines and grows its rectangle; the growth.
    double wrap(DwPrimitive& p) const;
    const DwTextWrap& wrapper(const QFont& font, double width) const;
    enum class Stop { Full, Rows, End };
    // A page from which page() counts again: the first, or one a resetting group begins.
    bool starts_count(int index) const;
    // Places bands from `at` on `p`, whose body is `y` high so far, until the next band does
    // not fit (Full), the rows read so far run out (Rows) or all is placed (End); `at` and `y`
    // move along. The one walk of counting and placing: both break pages alike.
    Stop fill(Cursor& at, Page& p, double& y) const;
    QString formatted(int column, const Value& v, const QString& format, const Options& options) const;
    QString prop(const DwObject& o, const char* name, const ExprContext& ctx, int row) const;
    double px_x(const QString& units) const;
    double px_y(const QString& units) const;
    QFont font_of(const DwObject& o, const ExprContext& ctx, int row) const;
    bool is_editable(const DwObject& o, const ExprContext& ctx, int row) const;

    const DwDefinition& def_;
    QStringList band_names_;
    std::vector<double> heights_;
    std::vector<std::vector<const DwObject*>> objects_; // per band, in drawing order
    std::vector<std::vector<Fixed>> fixed_;             // per band, beside objects_
    std::vector<std::vector<char>> autosize_;           // per band, beside objects_: wraps its text
    std::vector<char> grows_;                           // per band: has an object that wraps
    mutable std::vector<std::unique_ptr<DwTextWrap>> wraps_; // per font and width
    std::vector<std::vector<int>> group_columns_;       // per level
    std::vector<char> group_newpage_;                   // per level: each group begins a page
    std::vector<char> group_repeat_;                    // per level: its header tops each page
    int reset_level_ = 0;                               // outermost level restarting the count
    mutable int drawing_ = -1;                          // the page page_primitives draws
    double width_ = 0;
    const DwBuffer* data_ = nullptr;
    double body_height_ = 0; // 0 or less: one run
    bool rows_complete_ = true;
    // Counting: the pages so far, the start of the last one, done.
    mutable std::deque<Page> pages_;
    mutable bool counted_ = false;
    mutable double run_height_ = 0;
};

} // namespace rt
