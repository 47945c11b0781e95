#pragma once

#include <QString>

namespace rt {

// The program's log: errors that callers also see, written where support staff can read them.
void log_error(const QString& text);
void log_info(const QString& text);

} // namespace rt
