#pragma once

#include <cstdint>

// The once-only task after sign-in: writes the sign-in, with the running version, to the event
// log. Answers what f_registrar_evento answers.
std::int16_t f_tarea_primera_vez();
