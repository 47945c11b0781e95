/*
 * Counts the company's documents on each foreign branch and adds up the counts; a document has one
 * branch, so none counts twice.
 */
#include "checks/f_documentos_con_sucursal_ajena.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<std::int16_t> f_documentos_con_sucursal_ajena(const QString& empresa, bool)
{
    // From the other companies' few branches to the documents, never through all of ours.
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT SUM((SELECT COUNT(*) FROM documentos_contables d "
        "            WHERE d.idf_sucursal = s.id_sucursal AND d.idf_empresa = ? "
        "            PLAN (d INDEX (ix_documentos_sucursal_empresa)))) "
        "FROM sucursales s WHERE s.idf_empresa <> ?"),
                                        {empresa, empresa});
    // With no foreign branches the SUM is null, which qz_contar_filas has already turned into 0.
    if (!cuenta)
        return std::nullopt;
    return qz_cuenta_corta(*cuenta);
}

RT_REGISTER_FUNCTION(f_documentos_con_sucursal_ajena);
