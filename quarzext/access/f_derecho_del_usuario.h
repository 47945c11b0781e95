#pragma once

#include <QString>

#include <optional>

// The right code of a user on a company, from the rights table; "admin" and "administrador"
// are one user. Nothing when the user has no row for the company or the lookup fails.
std::optional<QString> f_derecho_del_usuario(const QString& empresa, const std::optional<QString>& usuario);
