#include "calendar/u_ddcal_campo_edit.h"

#include "win/Keyboard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

u_ddcal_campo_edit::u_ddcal_campo_edit()
{
    setObjectName(QStringLiteral("dw_date"));
    setAccessibleName(QStringLiteral("Fecha"));
    // Day, month and four-digit year between slashes: nothing else fits in the field.
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]*")), this));
}

void u_ddcal_campo_edit::keyPressEvent(QKeyEvent* event)
{
    rt::Object* owner = owner_.get();
    const int vk = rt::Keyboard::vk_from_qt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
    if (!owner || vk == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int flags = rt::Keyboard::flags_of(event->modifiers());
    rt::WeakRef<rt::Object> self(owner);
    if (owner->trigger_event(QStringLiteral("ue_key"), {std::int32_t(vk), std::int32_t(flags)}).int_or(0) == 1)
        return;
    if (vk == rt::Keyboard::Enter && self && self->trigger_event(QStringLiteral("ue_enter")).int_or(0) == 1)
        return;
    QLineEdit::keyPressEvent(event);
}

void u_ddcal_campo_edit::focusInEvent(QFocusEvent* event)
{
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
