#pragma once

#include <QString>

namespace qz {

// Passwords are stored as salted hashes from Argon2id (libsodium's crypto_pwhash_str, with
// its interactive limits): the text holds the algorithm, its limits and the salt, so a stored
// value is checked without knowing how it was made. The blank password hashes like any other.
// Empty result: the hash could not be made (out of memory).
QString hash_de_contrasena(const QString& contrasena);
// True when `contrasena` is the one that made `hash`; false for anything else, also for a
// stored value that is not such a hash.
bool contrasena_valida(const QString& hash, const QString& contrasena);

} // namespace qz
