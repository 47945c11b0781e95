#pragma once

#include <QString>

#include <optional>

// Whether the company has an accounting document whose debits and credits differ. Nothing
// when the check cannot be made (no connection, the statement failed).
std::optional<bool> f_hay_documentos_descuadrados(const QString& empresa);
