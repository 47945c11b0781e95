/*
 * Turns a key and the state of Ctrl and Alt into an action by scanning a fixed table from the top.
 * Order matters: the row for Ctrl+Alt+1 and 2 must precede the one that swallows all Ctrl+Alt
 * digits.
 */
#include "reports/acorde_de_reporte.h"

#include "win/Keyboard.h"

namespace qz {

namespace {

constexpr int k_f12 = rt::Keyboard::F1 + 11;
constexpr int k_q = rt::Keyboard::KeyA + ('Q' - 'A');

enum class Mod { Cualquiera, Si, No };

struct Fila {
    int desde;
    int hasta; // keys desde..hasta; the button is the key's offset from desde plus `boton`
    Mod ctrl;
    Mod alt;
    const char* evento;
    int boton;
    bool zoom_100;
};

// First matching row wins, in this order.
constexpr Fila k_acordes[] = {
    {k_f12, k_f12, Mod::Cualquiera, Mod::Cualquiera, "ue_imprimir", 0, false},
    {k_q, k_q, Mod::Si, Mod::Cualquiera, "ue_cerrar", 0, false},
    {rt::Keyboard::Key0 + 1, rt::Keyboard::Key0 + 2, Mod::Si, Mod::Si, nullptr, 11, false},
    {rt::Keyboard::Key0, rt::Keyboard::Key0 + 9, Mod::Si, Mod::Si, nullptr, 0, false}, // the rest: nothing
    {rt::Keyboard::Key0, rt::Keyboard::Key0, Mod::Si, Mod::No, nullptr, 0, true},
    {rt::Keyboard::Key0 + 1, rt::Keyboard::Key0 + 9, Mod::Si, Mod::No, nullptr, 1, false},
};

// Cualquiera accepts both states; Si and No demand that the key be held or not held.
bool cumple(Mod m, bool abajo) { return m == Mod::Cualquiera || (m == Mod::Si) == abajo; }

} // namespace

Acorde acorde_de_reporte(int tecla, bool ctrl, bool alt)
{
    for (const Fila& f : k_acordes) {
        if (tecla < f.desde || tecla > f.hasta || !cumple(f.ctrl, ctrl) || !cumple(f.alt, alt))
            continue;
        Acorde a;
        if (f.evento)
            a.evento = QString::fromLatin1(f.evento);
        // Ctrl+Alt+2 is one past its row's first key, so it gives 11 + 1 = 12. A row with 0
        // presses no button.
        if (f.boton > 0)
            a.boton = f.boton + (tecla - f.desde);
        a.zoom_100 = f.zoom_100;
        return a;
    }
    return {};
}

} // namespace qz
