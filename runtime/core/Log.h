#pragma once

#include <QString>

namespace rt {

// The program's log: errors that callers also see, what the user did to the books (saves,
// voids, reversals, closings, backups, restores, imports: with company, period and numbers),
// every message box, the start and the end; written where support staff can read them, each
// line with its time and, once someone has signed in, the user. A text of several lines is
// written as one, its lines joined by " / ". Never a password.
void log_error(const QString& text);
void log_info(const QString& text);
// The user signed in (empty: nobody yet); every line after this one names them.
void log_set_user(const QString& user);

} // namespace rt
