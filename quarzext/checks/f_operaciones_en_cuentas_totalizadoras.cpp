#include "checks/f_operaciones_en_cuentas_totalizadoras.h"

#include "app/globals.h"
#include "checks/f_valor_de_mascara.h"
#include "checks/qz_contar_filas.h"
#include "core/Log.h"
#include "core/Registration.h"
#include "db/Transaction.h"

#include <algorithm>
#include <limits>

std::optional<std::int32_t> f_operaciones_en_cuentas_totalizadoras(const QString& empresa)
{
    rt::Transaction* tr = qz::transaccion();
    if (!tr || !tr->is_connected())
        return std::nullopt;
    QString mascara;
    const int codigo =
        tr->select_into(QStringLiteral("SELECT mascara_cuenta FROM empresas WHERE id_empresa = ?"), {empresa}, {mascara});
    if (codigo == -1) {
        rt::log_error(QStringLiteral("Conteo de cuentas totalizadoras: %1").arg(tr->sql_err_text()));
        return std::nullopt;
    }
    // Without the company there is no mask and no line of it either: the count is 0.
    const std::int16_t niveles = f_valor_de_mascara(mascara);
    const auto cuenta = qz_contar_filas(QStringLiteral(
        "SELECT COUNT(*) FROM detalles_de_documentos l "
        "JOIN documentos_contables d ON d.id_documento_contable = l.idf_documento_contable "
        "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
        "WHERE d.idf_empresa = ? AND (c.totalizadora = 'S' OR c.nivel < ? "
        "OR EXISTS (SELECT 1 FROM cuentas_contables h WHERE h.idf_cuenta_padre = c.id_cuenta_contable))"),
                                        {empresa, niveles});
    if (!cuenta)
        return std::nullopt;
    return std::int32_t(std::min<std::int64_t>(*cuenta, std::numeric_limits<std::int32_t>::max()));
}

RT_REGISTER_FUNCTION(f_operaciones_en_cuentas_totalizadoras);
