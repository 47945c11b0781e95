#pragma once

#include <QString>

#include <cstdint>

// Locks one monthly period's row in the program's transaction until its COMMIT or ROLLBACK, so
// that a document another station is writing into the period commits first (and is counted)
// or waits. Saves in progress are waited for, up to the lock time-out. Answers 0; -1 with the
// database's text (a lock time-out: another station still holds the period) or when the
// period no longer exists.
std::int32_t f_tomar_periodo_mensual(const QString& periodo);
