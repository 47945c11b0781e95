/*
 * Draws one text of the month grid as a label and keeps its visibility, border and colours in step
 * with the values set. Changes of text and border are also announced to accessibility tools, which
 * read the new values back through u_ddcal_texto_accesible.
 */
#include "calendar/u_ddcal_texto.h"

#include "calendar/u_ddcal_texto_accesible.h"
#include "win/UserObject.h"

#include <QAccessible>

u_ddcal_texto::u_ddcal_texto(const QString& name, QWidget* parent) : QLabel(parent)
{
    u_ddcal_texto_accesible::install();
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(2);
    set_text_color(text_color_);
    set_back_color(back_color_);
}

void u_ddcal_texto::set_visible_when_filled(bool on)
{
    visible_when_filled_ = on;
    apply_visibility_rule();
}

void u_ddcal_texto::set_item_text(const QString& text)
{
    // Setting the same text again announces nothing.
    if (text == this->text())
        return;
    setText(text);
    apply_visibility_rule();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, text);
        QAccessible::updateAccessibility(&event);
    }
}

void u_ddcal_texto::apply_visibility_rule()
{
    if (visible_when_filled_)
        setVisible(!text().trimmed().isEmpty());
}

void u_ddcal_texto::set_border(int code)
{
    if (code == border_)
        return;
    border_ = code;
    setFrameStyle(code == BorderLowered ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // The event says which state changed, not its new value. That is read from
        // u_ddcal_texto_accesible::state, which derives it from border_, so border_ must be set
        // before the event is sent.
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void u_ddcal_texto::set_text_color(std::int32_t colour)
{
    text_color_ = colour;
    QPalette p = palette();
    const QColor c = rt::UserObject::to_qcolor(colour);
    // A value that gives no valid colour falls back to the default palette's text colour.
    p.setColor(QPalette::WindowText, c.isValid() ? c : QPalette().color(QPalette::WindowText));
    setPalette(p);
}

void u_ddcal_texto::set_back_color(std::int32_t colour)
{
    back_color_ = colour;
    QPalette p = palette();
    const QColor c = rt::UserObject::to_qcolor(colour);
    p.setColor(QPalette::Window, c.isValid() ? c : QPalette().color(QPalette::Base));
    setPalette(p);
}
