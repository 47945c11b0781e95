/*
 * Reads a bank account's name by its key. Without a transaction the name stays empty, and a failed
 * select is neither reported nor logged here.
 */
#include "catalogs/f_nombre_de_cuenta_bancaria.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

QString f_nombre_de_cuenta_bancaria(const QString& id_cuentabancaria)
{
    QString nombre;
    if (rt::Transaction* tr = qz::transaccion())
        tr->select_into(QStringLiteral("SELECT nombre FROM cuentas_bancarias WHERE id_cuentabancaria = ?"), {id_cuentabancaria},
                        {nombre});
    return nombre.trimmed();
}

RT_REGISTER_FUNCTION(f_nombre_de_cuenta_bancaria);
