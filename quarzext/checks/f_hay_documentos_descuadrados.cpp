#include "checks/f_hay_documentos_descuadrados.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<bool> f_hay_documentos_descuadrados(const QString& empresa)
{
    // The documents' totals are kept by triggers; the first unbalanced document is enough.
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT FIRST 1 idf_documento_contable FROM resumenes_de_documentos "
        "WHERE empresa_del_documento = ? AND descuadrado = 'S')"),
                                        {empresa});
    if (!cuenta)
        return std::nullopt;
    return *cuenta > 0;
}

RT_REGISTER_FUNCTION(f_hay_documentos_descuadrados);
