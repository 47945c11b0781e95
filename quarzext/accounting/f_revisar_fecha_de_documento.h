#pragma once

#include <QDate>
#include <QString>

// The document writer's check of a document's date: it lies in the month of the company's
// period (period 13: its single date). "" when it does; otherwise the reason, for the user.
QString f_revisar_fecha_de_documento(const QString& empresa, const QString& periodo, const QDate& fecha);
