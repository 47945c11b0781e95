#pragma once

#include "win/UserObject.h"

#include <optional>

class u_ddcal;
class u_ddcal_texto;
class u_ddcal_vista_mes;

// `dw_cal`, the month grid of the calendar control: one row whose 42 text columns "cell1" to
// "cell42" (column n is cell n) hold the day numbers, and its handlers of the keys and mouse.
// Its parent is the control; the events it fires by name go to the control.
class u_ddcal_grilla : public rt::UserObject {
public:
    explicit u_ddcal_grilla(u_ddcal& control);

    u_ddcal_vista_mes* vista() const;
    // A grid object by name ("cell7", "st_dia1", "st_month"), or null.
    u_ddcal_texto* texto(const QString& name) const;

    // Text of a day cell of row 1; none for a column outside 1..42.
    std::optional<QString> item(int column) const;
    void set_item(int column, const QString& text);
    int border(int column) const;
    void set_border(int column, int code);
    void set_text_color(const QString& object, std::int32_t colour);
    void set_object_back_color(const QString& object, std::int32_t colour);
    std::int32_t grid_color() const { return grid_color_; }
    void set_grid_color(std::int32_t colour);
    void set_caption(const QString& text);
    // The cell hides itself while it holds no day.
    void set_visible_when_filled(int column);
    void set_redraw(bool on);

    rt::Value ue_key(const rt::Args& args);
    rt::Value ue_enter(const rt::Args& args);
    rt::Value ue_corregir_focus(const rt::Args& args);
    rt::Value clicked(const rt::Args& args);
    rt::Value doubleclicked(const rt::Args& args);
    rt::Value itemfocuschanged(const rt::Args& args);

private:
    void select_cell(int n);
    void week_step(int direction);

    u_ddcal& control_;
    std::int32_t grid_color_ = 16777215;
};
