/*
 * Looks up an IVA rate by its trimmed key. No connection, an unknown key and a failed read all
 * answer nullopt, so callers cannot tell them apart.
 */
#include "documents/f_tasa_de_iva.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

std::optional<rt::Decimal> f_tasa_de_iva(const QString& clave)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    rt::Decimal tasa;
    if (tr->select_into(QStringLiteral("SELECT tasa FROM tasas_de_iva WHERE clave = ?"), {clave.trimmed()}, {tasa}) != 0)
        return std::nullopt;
    return tasa;
}

RT_REGISTER_FUNCTION(f_tasa_de_iva);
