/*
 * Reads the state of three keys in turn, true only when all are down.
 */
#include "services/f_acorde_de_soporte.h"

#include "win/Keyboard.h"

bool f_acorde_de_soporte()
{
    return rt::Keyboard::is_down(rt::Keyboard::Control) && rt::Keyboard::is_down(rt::Keyboard::Shift) &&
           rt::Keyboard::is_down(rt::Keyboard::KeyA + ('Q' - 'A'));
}
