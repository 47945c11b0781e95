/*
 * Fills the inherited chooser with the open company's bank accounts, ignoring the parameter; the
 * base class does the rest.
 */
#include "windows/w_seleccion_de_cuenta_bancaria.h"

#include "app/globals.h"
#include "core/Registration.h"

w_seleccion_de_cuenta_bancaria::w_seleccion_de_cuenta_bancaria()
    : w_seleccion_de_fila(QStringLiteral("w_seleccion_de_cuenta_bancaria"), QStringLiteral("Selección de cuenta bancaria"),
                          QStringLiteral("Seleccione la cuenta bancaria:"),
                          {QStringLiteral("Cuenta"), QStringLiteral("Banco"), QStringLiteral("Nombre")})
{
}

void w_seleccion_de_cuenta_bancaria::recuperar(const QString&)
{
    if (qz::gs_empresa.isEmpty())
        return;
    // leer keeps the first column as the hidden key, so the other three must follow the order of
    // the headings.
    leer(QStringLiteral("SELECT id_cuentabancaria, cuentabancaria, banco, nombre FROM cuentas_bancarias "
                        "WHERE idf_empresa = ? ORDER BY cuentabancaria"),
         {qz::gs_empresa});
}

RT_REGISTER_CLASS(w_seleccion_de_cuenta_bancaria);
