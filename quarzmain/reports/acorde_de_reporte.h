#pragma once

#include <QString>

namespace qz {

// What a key does in a report window: an event posted to the window, a bar button pressed, or
// (Ctrl+0) the zoom back to 100 % on the report, which away from the report is the help button.
struct Acorde {
    QString evento;
    int boton = 0;
    bool zoom_100 = false;
    bool hay_accion() const { return !evento.isEmpty() || boton > 0 || zoom_100; }
};

// The report's chords, one table for the window and its report: F12 prints whatever is held;
// Ctrl+Q closes; Ctrl+Alt+1 and Ctrl+Alt+2 press buttons 11 and 12; Ctrl+1 to Ctrl+9 press
// buttons 1 to 9 and Ctrl+0 resets the zoom. Shift plays no part; the digits of the keypad
// are other keys. `tecla` is a virtual-key code.
Acorde acorde_de_reporte(int tecla, bool ctrl, bool alt);

} // namespace qz
