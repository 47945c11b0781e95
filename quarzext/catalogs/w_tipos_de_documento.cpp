/*
 * Describes the document types to the generic table catalogue, which does all the work.
 */
#include "catalogs/w_tipos_de_documento.h"

#include "core/Registration.h"

// The column names must match those of d_tipos_de_documento, as nothing checks them at compile
// time. Branch, bank account and origin are given as lists that depend on the company.
w_tipos_de_documento::w_tipos_de_documento()
    : w_catalogo_de_tabla({
          .clase = QStringLiteral("w_tipos_de_documento"),
          .titulo = QStringLiteral("Tipos de documentos"),
          .dataobject = QStringLiteral("d_tipos_de_documento"),
          .columna_llave = QStringLiteral("id_tipo_de_documento"),
          .columna_1 = QStringLiteral("nombre_corto"),
          .columna_2 = QStringLiteral("nombre"),
          .sustantivo = QStringLiteral("el tipo de documento"),
          .columna_descripcion = QStringLiteral("nombre"),
          .sin_empresa = QStringLiteral("Seleccione primero una empresa: los tipos de documentos son de cada empresa."),
          .listas_de_la_empresa = {QStringLiteral("idf_sucursal"), QStringLiteral("idf_cuentabancaria"), QStringLiteral("idf_origen_de_documento")}
      })
{
}

RT_REGISTER_CLASS(w_tipos_de_documento);
