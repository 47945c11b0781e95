/*
 * Hashes a typed password for storage and checks a typed one against a stored hash, both over its
 * UTF-8 bytes and after the library is initialised.
 */
#include "access/contrasenas.h"

#include <sodium.h>

namespace qz {

namespace {
bool sodium_ready()
{
    // sodium_init answers 1 when the library was already initialised, so a negative result alone
    // is a failure; the static runs it once per process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString hash_de_contrasena(const QString& contrasena)
{
    if (!sodium_ready())
        return {};
    const QByteArray text = contrasena.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool contrasena_valida(const QString& hash, const QString& contrasena)
{
    if (!sodium_ready() || hash.isEmpty())
        return false;
    const QByteArray stored = hash.toLatin1();
    const QByteArray text = contrasena.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), text.constData(), static_cast<unsigned long long>(text.size())) == 0;
}

} // namespace qz
