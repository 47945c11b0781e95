#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Lines of the company's accounting documents posted on an account of another company
// ("ajena": the account's idf_empresa is not the document's).
// Nothing when the count cannot be made (no connection, the statement failed). The flag is
// part of the calling contract and does not change the count.
std::optional<std::int16_t> f_operaciones_con_cuenta_error(const QString& empresa, bool ab_flag = false);
