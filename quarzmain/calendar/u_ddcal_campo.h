#pragma once

#include "win/UserObject.h"

#include <QDate>

#include <optional>

class u_ddcal;
class u_ddcal_campo_edit;

// `dw_date`, the date field of the calendar control: one row with the date column "fecha",
// shown as dd/mm/yyyy (empty for a null date), and its handlers. Its parent is the control.
//
// Like a column, the field keeps a value and an edit text: the edit text becomes the value
// when it is accepted (on leaving the field, and on Enter), and an accepted text that changes
// the value raises "itemchanged" first.
class u_ddcal_campo : public rt::UserObject {
public:
    explicit u_ddcal_campo(u_ddcal& control);

    u_ddcal_campo_edit* edit() const;

    // Row 1, column "fecha". A null QDate is a null date.
    QDate fecha() const { return fecha_; }
    void set_fecha(const QDate& fecha);
    QString edit_text() const;
    // 1 when the edit text is a date (or empty, a null date) and has become the value;
    // -1 when it is refused, and the value stays.
    int accept_text();
    void set_field_color(std::int32_t colour);

    // The date of a text as the field reads it: day/month/four-digit year. Empty text: null
    // date; a text that is no date: nullopt.
    static std::optional<QDate> parse(const QString& text);

    rt::Value ue_key(const rt::Args& args);
    rt::Value ue_enter(const rt::Args& args);
    rt::Value itemchanged(const rt::Args& args);
    rt::Value getfocus(const rt::Args& args);
    rt::Value losefocus(const rt::Args& args);

private:
    u_ddcal& control_;
    QDate fecha_;
};
