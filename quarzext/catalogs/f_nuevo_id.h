#pragma once

#include <QString>

// A new key for a catalogue row: the next value of the key sequence that f_nueva_llave also
// draws from, as twelve digits, so keys made by either never meet and sort as they were made.
// Empty when the sequence cannot be read.
QString f_nuevo_id();
