#pragma once

#include <QString>

// The month name of a reconciliation period ("Enero 2024"); "" when there is none.
QString f_mes_nombre_de_periodo_conciliacion(const QString& id_periodo_conciliacion);
