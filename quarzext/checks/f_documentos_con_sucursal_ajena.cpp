#include "checks/f_documentos_con_sucursal_ajena.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<std::int16_t> f_documentos_con_sucursal_ajena(const QString& empresa, bool)
{
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT COUNT(*) FROM documentos_contables d "
        "JOIN sucursales s ON s.id_sucursal = d.idf_sucursal "
        "WHERE d.idf_empresa = ? AND s.idf_empresa <> d.idf_empresa"),
                                        {empresa});
    if (!cuenta)
        return std::nullopt;
    return qz_cuenta_corta(*cuenta);
}

RT_REGISTER_FUNCTION(f_documentos_con_sucursal_ajena);
