#pragma once

#include <QString>

#include <cstdint>

// Asks the maker's site for the latest version and tells the user whether `version` (the
// running one) is the latest; when a newer one is out, offers to download it. The question
// waits at most the time-out of f_ultima_version. 1 the answer was read; -1 it could not be.
std::int16_t f_verificar_nuevas_versiones(const QString& version);
