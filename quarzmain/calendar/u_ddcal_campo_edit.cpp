/*
 * A line edit that offers keys to its owner's events first and edits only with those left untaken,
 * and that reports focus changes after its own handling of them.
 */
#include "calendar/u_ddcal_campo_edit.h"

#include "calendar/u_ddcal_teclas.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

u_ddcal_campo_edit::u_ddcal_campo_edit()
{
    setObjectName(QStringLiteral("dw_date"));
    setAccessibleName(QStringLiteral("Fecha"));
    // Day, month and four-digit year between slashes: nothing else fits in the field.
    setMaxLength(10);
    // This filters characters only: 99/99/9999 can be typed, and is refused when the field parses
    // it.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), this));
}

void u_ddcal_campo_edit::keyPressEvent(QKeyEvent* event)
{
    if (!u_ddcal_teclas(owner_.get(), event))
        QLineEdit::keyPressEvent(event);
}

void u_ddcal_campo_edit::focusInEvent(QFocusEvent* event)
{
    // QLineEdit may select text itself on focus, so it goes first and getfocus sees the result.
    QLineEdit::focusInEvent(event);
    if (rt::Object* owner = owner_.get())
        owner->trigger_event(QStringLiteral("getfocus"));
}

void u_ddcal_campo_edit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (rt::Object* owner = owner_.get())
        owner->trigger_event(QStringLiteral("losefocus"));
}
