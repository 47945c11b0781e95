/*
 * Looks up an account's key from its company and number. A missing connection, an empty argument
 * and a failed select all end in "" without a message, so the caller cannot tell them apart.
 */
#include "catalogs/f_id_cuenta_contable.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

QString f_id_cuenta_contable(const QString& empresa, const QString& cuenta)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected() || empresa.isEmpty() || cuenta.isEmpty())
        return {};
    QString llave;
    if (tr->select_into(QStringLiteral("SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                        {empresa, cuenta}, {llave}) != 0)
        return {};
    return llave.trimmed();
}

RT_REGISTER_FUNCTION(f_id_cuenta_contable);
