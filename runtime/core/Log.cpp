#include "core/Log.h"

#include <QDebug>

namespace rt {

void log_error(const QString& text) { qWarning().noquote() << "error:" << text; }

void log_info(const QString& text) { qInfo().noquote() << text; }

} // namespace rt
