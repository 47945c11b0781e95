#pragma once

#include "dw/view/DwPrimitive.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace rt {

class DataWindow;
class DwLayout;

// The widget of a DataWindow control: draws the rows (header and footer kept in place, the
// rows between them scrolling) or, in print preview, the pages at the preview zoom with
// rulers; places the edit of the current cell; hands mouse and keys to the control. In
// preview the pages are counted in slices of about 20 ms between events, so a long report
// never holds the window.
class DwCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DwCanvas(QWidget* parent = nullptr);
    ~DwCanvas() override;

    void attach(DataWindow* dw) { dw_ = dw; }
    DataWindow* control() const { return dw_; }

    bool preview() const;
    int zoom() const; // percent: the preview zoom in preview, the control's zoom otherwise
    bool rulers() const;

    // Recomputes scroll ranges and the edit's place after a change.
    void refresh();
    // Puts the edit of the current cell in place (or removes it).
    void place_editor();
    QWidget* editor() const { return editor_.data(); }
    QString editor_text() const;
    void set_editor_text(const QString& text);
    bool editor_modified() const { return editor_modified_; }
    void set_editor_clean();
    // Selects the edit's text, so what the user types next replaces it.
    void select_editor_text();

    int scroll_to_row(int row);
    int scroll_pages(int pages);
    int scroll_rows(int rows);
    int current_page() const;
    int first_row_shown() const;
    int last_row_shown() const;
    void show_page(int page);
    // In preview: counts the pages on to `page` (all when negative) at once, for a caller
    // that must know; the scroll range follows.
    void count_to(int page);

    // Where a point of the viewport falls: the row and the object under it.
    struct Hit {
        int row = 0;
        QString object;
        QString type;
        bool editable = false;
        int band = -1;
    };
    Hit hit(QPoint viewport_pos) const;
    // Rectangle in viewport pixels of a column's cell in a row (empty when not shown).
    QRect cell_rect(int row, int column) const;
    // The primitives shown now, in viewport pixels (for accessibility).
    QList<DwPrimitive> shown_primitives() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    double scale() const { return zoom() / 100.0; }
    double header_height() const;
    double footer_height() const;
    QList<DwPrimitive> screen_primitives(QRectF* body_clip = nullptr) const;
    QList<DwPrimitive> preview_primitives(int page, QPointF origin) const;
    QPointF page_origin(int page) const; // in unscaled preview coordinates
    double page_pitch() const;
    double ruler() const { return rulers() ? 20 : 0; }
    void paint_rulers(class QPainter& p);
    void remove_editor();
    bool handle_key(QKeyEvent* event);
    // Tab past the last cell, or Ctrl+Tab anywhere: the next control of the window (or sheet),
    // in its tab order; true when the key was a Tab that this took.
    bool tab_key(QKeyEvent* event);
    void leave(bool forward);
    bool continue_list_search(const QKeyEvent* key);
    // Counts the preview's pages a slice at a time between the program's events.
    void count_pages();
    // The scroll ranges only, for a change the view does not show.
    void set_ranges();
    // The last page the preview's view reaches, from 0.
    int last_page_in_view() const;

    DataWindow* dw_ = nullptr;
    QElapsedTimer counted_paint_; // since the view was last painted for a page count
    QPointer<QWidget> editor_;
    int editor_row_ = 0;
    int editor_column_ = 0;
    bool editor_modified_ = false;
    bool filling_editor_ = false;
    bool keyed_ = false; // a key of the user's is moving between the cells
    const QEvent* handled_key_ = nullptr; // a key the edit passed on after we saw it
    bool searching_list_ = false;         // the last key typed into a closed list was a letter
    QTimer counting_;
    int ranged_pages_ = 0; // the page count the scroll range was set for
};

} // namespace rt
