/*
 * Counts the rows that the stored procedure pr_saldos_guardados_errados returns for the company,
 * without shortening the 64-bit result.
 */
#include "checks/f_saldos_guardados_errados.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<std::int64_t> f_saldos_guardados_errados(const QString& empresa)
{
    return qz_contar_filas(QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados (?)"), {empresa});
}

RT_REGISTER_FUNCTION(f_saldos_guardados_errados);
