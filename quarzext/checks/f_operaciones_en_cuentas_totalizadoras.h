#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Lines of the company's accounting documents posted on a summary account ("totalizadora"):
// an account marked totalizadora = 'S', one with accounts below it, or one whose level is
// above the last level of the company's mask (f_valor_de_mascara). Nothing when the count
// cannot be made.
std::optional<std::int32_t> f_operaciones_en_cuentas_totalizadoras(const QString& empresa);
