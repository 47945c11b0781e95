#include "catalogs/w_cuentas_puc.h"

#include "core/Registration.h"

w_cuentas_puc::w_cuentas_puc()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_cuentas_puc"),
          .titulo = QStringLiteral("Cuentas del Plan Único (PUC) de la SAT"),
          .dataobject = QStringLiteral("d_cuentas_puc"),
          .columna_llave = QStringLiteral("id_cuenta_puc"),
          .llave_nueva = false,
          .columna_1 = QStringLiteral("id_cuenta_puc"),
          .columna_2 = QStringLiteral("nombre"),
          .sustantivo = QStringLiteral("la cuenta del PUC"),
          .columna_descripcion = QStringLiteral("nombre")
      })
{
}

RT_REGISTER_CLASS(w_cuentas_puc);
