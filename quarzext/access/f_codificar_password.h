#pragma once

#include <QString>

// The stored value of a password typed for a user, as the users window keeps it and the
// login check accepts it. "" when it could not be made.
QString f_codificar_password(const QString& texto, const QString& usuario);
