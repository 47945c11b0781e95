#pragma once

#include "core/Decimal.h"

#include <QString>

// The document writer's check of one line (number `linea`) that another path stores: one
// side, a non-zero amount of two decimals, a detail account of the company. "" when the line
// may be stored; otherwise the reason, for the user.
QString f_revisar_linea_de_documento(const QString& empresa, const QString& idf_cuenta_contable, const rt::Decimal& debe,
                                     const rt::Decimal& haber, std::int32_t linea);
