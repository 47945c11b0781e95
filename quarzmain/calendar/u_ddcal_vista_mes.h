#pragma once

#include "core/Object.h"

#include <QWidget>

#include <array>

class QFrame;
class u_ddcal_texto;

// The widget of the month grid: the caption "st_month", the weekday headings "st_dia1" to
// "st_dia7" over the columns Sunday to Saturday, the line "linea" and the 42 day cells
// "cell1" to "cell42" in six weeks. It hands what the user does to the grid's events by name:
// "ue_key" (virtual-key code, Shift/Ctrl mask; 1 consumes the key), "ue_enter", "clicked" and
// "doubleclicked" (x, y, row, object name, column number or 0), and "itemfocuschanged" (row,
// object name, column number) when a click makes another day cell the current one.
// The cells only show text: nothing typed into the grid reaches them.
class u_ddcal_vista_mes : public QWidget {
public:
    static constexpr int kCells = 42;
    static constexpr int kCaptionHeight = 22;
    static constexpr int kHeadingHeight = 18;
    static constexpr int kRowHeight = 20;
    static constexpr int kHeight = kCaptionHeight + kHeadingHeight + 2 + 6 * kRowHeight;

    u_ddcal_vista_mes();

    // The grid object that receives the events.
    void set_owner(rt::Object* owner) { owner_ = owner; }

    u_ddcal_texto* cell(int n) const; // 1..42, else null
    u_ddcal_texto* heading(int n) const; // 1..7, else null
    u_ddcal_texto* caption() const { return caption_; }
    // The grid object of that name ("cell7", "st_dia1", "st_month"), or null.
    u_ddcal_texto* texto(const QString& name) const;
    QFrame* line() const { return line_; }
    int current_column() const { return current_; }

    // Name of the grid object at a point ("datawindow" for the grid's background) and its
    // column number (0 when it is no day cell).
    QString object_at(const QPoint& pos, int* column) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void lay_out();
    rt::Args mouse_args(const QPoint& pos) const;

    rt::WeakRef<rt::Object> owner_;
    u_ddcal_texto* caption_ = nullptr;
    std::array<u_ddcal_texto*, 7> headings_{};
    std::array<u_ddcal_texto*, kCells> cells_{};
    QFrame* line_ = nullptr;
    int current_ = 0;
};
