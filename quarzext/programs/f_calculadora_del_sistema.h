#pragma once

#include <QString>

#include <cstdint>

// The command that starts the desktop calculator: the value "Calculadora" of the section
// "Programas" in the program's settings file, else the first of gnome-calculator, kcalc,
// galculator and xcalc found on the PATH; empty when there is none.
QString qz_comando_calculadora();

// Starts the calculator and does not wait for it. 1 started; -1 when there is none or it did
// not start, and the user is told what to do.
std::int16_t f_calculadora_del_sistema();
