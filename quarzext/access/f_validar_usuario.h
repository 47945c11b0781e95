#pragma once

#include <QString>

// The login check: true when the user exists, is active and `password` is the one whose
// stored value f_codificar_password made. "admin" and "administrador" are one user; the name
// is compared in lower case and is not trimmed.
bool f_validar_usuario(const QString& usuario, const QString& password);
