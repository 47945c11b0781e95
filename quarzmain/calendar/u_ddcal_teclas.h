#pragma once

class QKeyEvent;

namespace rt {
class Object;
}

// A key pressed in one of the calendar's widgets, told to the calendar: first as "ue_key"
// (virtual-key code, key flags), then Enter as "ue_enter". True when the calendar took the
// key (an answer of 1), so the widget must not act on it too.
bool u_ddcal_teclas(rt::Object* calendario, QKeyEvent* event);
