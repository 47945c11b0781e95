/*
 * Describes the bank accounts table to w_catalogo_de_tabla, which does all the work, and registers
 * the window's class.
 */
#include "catalogs/w_cuentas_bancarias.h"

#include "core/Registration.h"

// The two columns in listas_de_la_empresa have drop-down lists that take the company as argument,
// so they are read for it along with the grid.
w_cuentas_bancarias::w_cuentas_bancarias()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_cuentas_bancarias"),
          .titulo = QStringLiteral("Cuentas bancarias"),
          .dataobject = QStringLiteral("d_cuentas_bancarias"),
          .columna_llave = QStringLiteral("id_cuentabancaria"),
          .columna_1 = QStringLiteral("cuentabancaria"),
          .columna_2 = QStringLiteral("nombre"),
          .sustantivo = QStringLiteral("la cuenta bancaria"),
          .columna_descripcion = QStringLiteral("nombre"),
          .sin_empresa = QStringLiteral("Seleccione primero una empresa: las cuentas bancarias son de cada empresa."),
          .listas_de_la_empresa = {QStringLiteral("idf_moneda"), QStringLiteral("idf_cuenta_contable")}
      })
{
}

RT_REGISTER_CLASS(w_cuentas_bancarias);
