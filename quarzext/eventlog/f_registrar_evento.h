#pragma once

#include <QString>

#include <cstdint>

// Writes one row to the event log (bitacora_de_eventos) with the user, the kind of event and
// its datum, and commits it: a log entry must not wait for, or be lost with, later work.
// 1 written; -1 when there is no connection or the insert fails (logged, nothing shown).
// A datum longer than the column is cut to fit rather than losing the whole entry.
std::int16_t f_registrar_evento(const QString& usuario, const QString& tipo, const QString& dato);
