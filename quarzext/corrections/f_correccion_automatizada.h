#pragma once

#include <QString>

// Runs one of the support department's automated corrections, named as the menu names it:
// "iva_de_pequenos", "cantidades_null", "orden_de_periodos", "orden_de_periodos_de_todas",
// "aplicaciones_null", "sucursales_de_tipos", "sucursales_de_documentos", "nuevo_ano" or
// "nits_con_cr". Each asks first and ends its work with COMMIT, or shows the database's text and
// rolls back; a correction of every company's data is for "admin" only. Answers 1 when the
// correction was committed, 0 when nothing was changed, -1 when it failed or is unknown.
int f_correccion_automatizada(const QString& correccion);
