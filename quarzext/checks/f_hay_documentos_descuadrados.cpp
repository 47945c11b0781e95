#include "checks/f_hay_documentos_descuadrados.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<bool> f_hay_documentos_descuadrados(const QString& empresa)
{
    // The documents' totals are kept by triggers; the first unbalanced document is enough. The
    // flag is set at COMMIT, so the documents this transaction wrote are looked at by their
    // totals. The plan is named: ANDed with the other index on the company, the lookup would
    // read them all.
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT IIF(EXISTS (SELECT 1 FROM resumenes_de_documentos r "
        "                   WHERE r.empresa_del_documento = ? AND r.descuadrado = 'S' "
        "                   PLAN (r INDEX (ix_resumenes_descuadrados))) "
        "        OR EXISTS (SELECT 1 FROM documentos_por_revisar p "
        "                   JOIN resumenes_de_documentos r ON r.idf_documento_contable = p.idf_documento_contable "
        "                   WHERE r.empresa_del_documento = ? AND r.debe <> r.haber), 1, 0) "
        "FROM rdb$database"),
                                        {empresa, empresa});
    if (!cuenta)
        return std::nullopt;
    return *cuenta > 0;
}

RT_REGISTER_FUNCTION(f_hay_documentos_descuadrados);
