#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

// The support statement of the backup and restore windows' cancel: one line of the event log
// with the user, `evento` and the date, on the transaction given (the default one), which the
// caller commits. A failure goes to the program's log. 1, or -1.
std::int16_t f_sentencia_de_soporte(rt::Transaction* tr, const QString& evento, const QDate& fecha);
