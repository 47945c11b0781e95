/*
 * Translates a Qt key press into the calendar's two key events and reports whether either one took
 * it.
 */
#include "calendar/u_ddcal_teclas.h"

#include "core/Object.h"
#include "win/Keyboard.h"

#include <QKeyEvent>

bool u_ddcal_teclas(rt::Object* calendario, QKeyEvent* event)
{
    const int vk = rt::Keyboard::vk_from_qt(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
    // Keys with no virtual-key code, and presses while there is no calendar to ask, stay with the
    // widget.
    if (!calendario || vk == 0)
        return false;
    const int flags = rt::Keyboard::flags_of(event->modifiers());
    // The calendar may close while it answers the first event.
    rt::WeakRef<rt::Object> self(calendario);
    if (calendario->trigger_event(QStringLiteral("ue_key"), {std::int32_t(vk), std::int32_t(flags)}).int_or(0) == 1)
        return true;
    return vk == rt::Keyboard::Enter && self && self->trigger_event(QStringLiteral("ue_enter")).int_or(0) == 1;
}
