#include "checks/f_operaciones_con_cuenta_error.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<std::int16_t> f_operaciones_con_cuenta_error(const QString& empresa, bool)
{
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT COUNT(*) FROM detalles_de_documentos l "
        "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
        "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
        "WHERE d.idf_empresa = ? AND c.idf_empresa <> d.idf_empresa"),
                                        {empresa});
    if (!cuenta)
        return std::nullopt;
    return qz_cuenta_corta(*cuenta);
}

RT_REGISTER_FUNCTION(f_operaciones_con_cuenta_error);
