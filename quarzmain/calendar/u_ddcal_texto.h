#pragma once

#include <QLabel>

#include <cstdint>

// A text object of the month grid: a day cell ("cell1".."cell42"), a weekday heading
// ("st_dia1".."st_dia7") or the caption ("st_month"). It keeps the properties the control's
// scripts set on grid objects: text, border code, text colour and background colour, the
// last two as colour values of the scripts (red + 256 × green + 65536 × blue).
class u_ddcal_texto : public QLabel {
public:
    enum : int { BorderNone = 0, BorderLowered = 5 };

    u_ddcal_texto(const QString& name, QWidget* parent);

    // A day cell hides itself while its text, trimmed, is empty.
    void set_visible_when_filled(bool on);
    void set_item_text(const QString& text);

    int border() const { return border_; }
    void set_border(int code);
    std::int32_t text_color() const { return text_color_; }
    void set_text_color(std::int32_t colour);
    std::int32_t back_color() const { return back_color_; }
    void set_back_color(std::int32_t colour);

    // Whether the object is shown inside the grid, whether or not the grid itself is shown.
    bool shown() const { return !isHidden(); }

private:
    void apply_visibility_rule();

    bool visible_when_filled_ = false;
    int border_ = BorderNone;
    std::int32_t text_color_ = 0;        // black
    std::int32_t back_color_ = 16777215; // white
};
