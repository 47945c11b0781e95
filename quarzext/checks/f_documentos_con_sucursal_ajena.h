#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The company's accounting documents whose branch belongs to another company.
// Nothing when the count cannot be made (no connection, the statement failed). The flag is
// part of the calling contract and does not change the count.
std::optional<std::int16_t> f_documentos_con_sucursal_ajena(const QString& empresa, bool ab_flag = false);
