/*
 * Describes the customers and suppliers table to w_catalogo_de_tabla, which does all the work, and
 * registers the window's class.
 */
#include "catalogs/w_clientes_y_proveedores.h"

#include "core/Registration.h"

// llave_nueva keeps its default of true, so a new row gets its key from the program and the user
// starts at nit, the column whose value the base class checks.
w_clientes_y_proveedores::w_clientes_y_proveedores()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_clientes_y_proveedores"),
          .titulo = QStringLiteral("Clientes y proveedores"),
          .dataobject = QStringLiteral("d_clientes_y_proveedores"),
          .columna_llave = QStringLiteral("id_cliente_proveedor"),
          .columna_1 = QStringLiteral("nit"),
          .columna_2 = QStringLiteral("nombre"),
          .sustantivo = QStringLiteral("el cliente o proveedor"),
          .columna_descripcion = QStringLiteral("nombre"),
          .sin_empresa = QStringLiteral("Seleccione primero una empresa: los clientes y proveedores son de cada empresa.")
      })
{
}

RT_REGISTER_CLASS(w_clientes_y_proveedores);
