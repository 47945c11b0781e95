/*
 * Counts the company's document types that point to another company's bank account; types without
 * a bank account drop out in the join.
 */
#include "checks/f_tipos_de_documento_con_cuenta_bancaria_ajena.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

// The unnamed flag has no part in the count.
std::optional<std::int16_t> f_tipos_de_documento_con_cuenta_bancaria_ajena(const QString& empresa, bool)
{
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT COUNT(*) FROM tipos_de_documento t "
        "JOIN cuentas_bancarias b ON b.id_cuentabancaria = t.idf_cuentabancaria "
        "WHERE t.idf_empresa = ? AND b.idf_empresa <> t.idf_empresa"),
                                        {empresa});
    if (!cuenta)
        return std::nullopt;
    // More than 32767 is answered as 32767.
    return qz_cuenta_corta(*cuenta);
}

RT_REGISTER_FUNCTION(f_tipos_de_documento_con_cuenta_bancaria_ajena);
