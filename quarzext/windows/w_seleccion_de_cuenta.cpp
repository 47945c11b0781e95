#include "windows/w_seleccion_de_cuenta.h"

#include "app/globals.h"
#include "core/Registration.h"

w_seleccion_de_cuenta::w_seleccion_de_cuenta()
    : w_seleccion_de_fila(QStringLiteral("w_seleccion_de_cuenta"), QStringLiteral("Selección de cuenta"),
                          QStringLiteral("Seleccione la cuenta:"), {QStringLiteral("Cuenta"), QStringLiteral("Nombre")})
{
}

void w_seleccion_de_cuenta::recuperar(const QString& parametro)
{
    if (qz::gs_empresa.isEmpty() || !parametro.startsWith(u'A'))
        return;
    const QString periodo = parametro.mid(1);
    // The number is the key the caller gets back: it is the account's number as stored.
    if (periodo.isEmpty())
        leer(QStringLiteral("SELECT cuenta, cuenta, nombre FROM cuentas_contables WHERE idf_empresa = ? ORDER BY 1"),
             {qz::gs_empresa});
    else
        // Read through the period's documents, so a company with years of lines is not walked.
        leer(QStringLiteral("SELECT DISTINCT c.cuenta, c.cuenta, c.nombre FROM documentos_contables d "
                            "JOIN detalles_de_documentos l ON l.idf_documento_contable = d.id_documento_contable "
                            "JOIN cuentas_contables c ON c.id_cuenta_contable = l.idf_cuenta_contable "
                            "WHERE d.idf_periodo_mensual = ? AND d.idf_empresa = ? ORDER BY 1"),
             {periodo, qz::gs_empresa});
}

RT_REGISTER_CLASS(w_seleccion_de_cuenta);
