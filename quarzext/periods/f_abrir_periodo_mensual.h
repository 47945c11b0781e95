#pragma once

#include <QString>

#include <cstdint>

// Opens one monthly period for document entry, in the program's transaction, uncommitted.
// Answers the transaction's code: 0 when exactly that period's row was changed; -1 otherwise,
// with the database's text, or "ya no existe" for a period another station deleted.
std::int32_t f_abrir_periodo_mensual(const QString& periodo);
