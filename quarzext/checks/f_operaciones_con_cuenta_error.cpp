#include "checks/f_operaciones_con_cuenta_error.h"

#include "checks/qz_contar_filas.h"
#include "core/Registration.h"

std::optional<std::int16_t> f_operaciones_con_cuenta_error(const QString& empresa, bool)
{
    // The documents' totals count the lines on another company's accounts (kept by triggers);
    // only the documents that have any are read (">= 1" starts the index there; "> 0" would walk
    // every document with none).
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT SUM(lineas_con_cuenta_ajena) FROM resumenes_de_documentos "
        "WHERE empresa_del_documento = ? AND lineas_con_cuenta_ajena >= 1 "
        "PLAN (resumenes_de_documentos INDEX (ix_resumenes_cuentas_ajenas))"),
                                        {empresa});
    if (!cuenta)
        return std::nullopt;
    return qz_cuenta_corta(*cuenta);
}

RT_REGISTER_FUNCTION(f_operaciones_con_cuenta_error);
