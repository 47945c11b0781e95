#pragma once

#include <QString>

#include <cstdint>

// A yes-or-no question: answers 1 for the first button, 2 for the second; `por_defecto` is the
// button Enter presses. The buttons say yes and no whatever captions are given.
std::int32_t f_pregunta_si_no(const QString& texto, const QString& primero, const QString& segundo, std::int32_t por_defecto);
