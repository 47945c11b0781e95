#include "checks/f_hay_documentos_descuadrados.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<bool> f_hay_documentos_descuadrados(const QString& empresa)
{
    // The first unbalanced document is enough.
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT FIRST 1 l.idf_documento_contable FROM detalles_de_documentos l "
        "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
        "WHERE d.idf_empresa = ? GROUP BY l.idf_documento_contable HAVING SUM(l.debe) <> SUM(l.haber))"),
                                        {empresa});
    if (!cuenta)
        return std::nullopt;
    return *cuenta > 0;
}

RT_REGISTER_FUNCTION(f_hay_documentos_descuadrados);
