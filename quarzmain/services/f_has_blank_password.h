#pragma once

#include <QString>

#include <optional>

// True when no stored password of the user is other than blank. False when the lookup fails:
// only a lookup that succeeded can show the login's blank-password hint.
bool f_has_blank_password(const std::optional<QString>& usuario);
