#pragma once

#include <functional>

// Waits for a condition that a definite event makes true (a file, a line, a process gone),
// asking it again every few milliseconds, up to a bound that only a hung run reaches. True
// once it holds.
bool esperar(const std::function<bool()>& listo, int ms = 120000);
