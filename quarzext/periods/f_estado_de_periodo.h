#pragma once

#include <QString>

// Whether a monthly period is open ("S") or closed ("N"), as the program's transaction sees
// it; empty when the period does not exist or could not be read.
QString f_estado_de_periodo(const QString& periodo);
