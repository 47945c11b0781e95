#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The secuencia of the next new monthly period: the next value of the database's sequence, so
// that periods asked for one after another before any is stored each get their own. None when
// the sequence cannot be read (logged).
std::optional<std::int32_t> f_secuencia_de_periodo(const QString& empresa);
