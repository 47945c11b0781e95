#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Remembers the company the user has just opened, so that the company chooser offers it
// first next time. Kept per user in the program's registry key. 1 kept, -1 when there is no
// company or the value could not be written.
std::int16_t f_empresa_seleccionada(const QString& empresa, const QString& nombre);

// The company the user opened last, or nothing.
std::optional<QString> qz_ultima_empresa(const QString& usuario);
