/*
 * Checks that a company exists by selecting its key with that same key. The answer is the stored
 * value, trimmed, rather than the argument handed back.
 */
#include "catalogs/f_llave_de_empresa.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

QString f_llave_de_empresa(const QString& empresa)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected() || empresa.isEmpty())
        return {};
    QString llave;
    if (tr->select_into(QStringLiteral("SELECT id_empresa FROM empresas WHERE id_empresa = ?"), {empresa}, {llave}) != 0)
        return {};
    return llave.trimmed();
}

RT_REGISTER_FUNCTION(f_llave_de_empresa);
