#pragma once

#include <QString>

#include <optional>

// Whether the user has no password other than the blank one ("admin" and "administrador" are
// one user). False for a name without a row. Nothing when the lookup fails.
std::optional<bool> f_password_en_blanco(const QString& usuario);
