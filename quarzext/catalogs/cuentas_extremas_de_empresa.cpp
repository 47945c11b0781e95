/*
 * Finds the lowest and highest account of a company. Both public functions pass their own MIN or
 * MAX query to cuenta_extrema, which does the connection check, the reading and the trimming.
 */
#include "catalogs/cuentas_extremas_de_empresa.h"

#include "app/globals.h"
#include "core/Registration.h"
#include "db/Transaction.h"

namespace {

QString cuenta_extrema(const QString& sql, const QString& empresa)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected() || empresa.isEmpty())
        return {};
    QString cuenta;
    bool nula = false;
    // MIN and MAX over no rows still return one row, holding null. The query therefore succeeds
    // for a company without accounts, and the null flag is what turns that case into "".
    if (tr->select_into(sql, {empresa}, {rt::Into(cuenta, &nula)}) != 0 || nula)
        return {};
    return cuenta.trimmed();
}

} // namespace

QString f_cuenta_inicial_de_empresa(const QString& empresa)
{
    return cuenta_extrema(QStringLiteral("SELECT MIN(cuenta) FROM cuentas_contables WHERE idf_empresa = ?"), empresa);
}

QString f_cuenta_final_de_empresa(const QString& empresa)
{
    return cuenta_extrema(QStringLiteral("SELECT MAX(cuenta) FROM cuentas_contables WHERE idf_empresa = ?"), empresa);
}

RT_REGISTER_FUNCTION(f_cuenta_inicial_de_empresa);
RT_REGISTER_FUNCTION(f_cuenta_final_de_empresa);
