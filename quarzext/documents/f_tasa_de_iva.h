#pragma once

#include "core/Decimal.h"

#include <QString>

#include <optional>

// The VAT percentage stored under `clave` (12 for "GENERAL"); none for an unknown key or
// without a connection.
std::optional<rt::Decimal> f_tasa_de_iva(const QString& clave);
