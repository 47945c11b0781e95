/*
 * Describes the fixed-asset groups to the generic table catalogue and adds no behaviour of its
 * own.
 */
#include "catalogs/w_grupos_de_activos_fijos.h"

#include "core/Registration.h"

// These names are plain strings the compiler cannot check, so a column renamed in the table or in
// d_grupos_de_activos_fijos must be renamed here too. The three account columns are given as lists
// that depend on the company.
w_grupos_de_activos_fijos::w_grupos_de_activos_fijos()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_grupos_de_activos_fijos"),
          .titulo = QStringLiteral("Grupos de activos fijos"),
          .dataobject = QStringLiteral("d_grupos_de_activos_fijos"),
          .columna_llave = QStringLiteral("id_grupo_de_activos_fijos"),
          .columna_1 = QStringLiteral("nombre_corto"),
          .columna_2 = QStringLiteral("nombre"),
          .sustantivo = QStringLiteral("el grupo de activos fijos"),
          .columna_descripcion = QStringLiteral("nombre"),
          .sin_empresa = QStringLiteral("Seleccione primero una empresa: los grupos de activos fijos son de cada empresa."),
          .listas_de_la_empresa = {QStringLiteral("idf_cuenta_activo"), QStringLiteral("idf_cuenta_depreciacion"),
                                   QStringLiteral("idf_cuenta_gasto")},
      })
{
}

RT_REGISTER_CLASS(w_grupos_de_activos_fijos);
