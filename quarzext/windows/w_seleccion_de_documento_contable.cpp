/*
 * Lists a company's accounting documents and searches them in the database instead of hiding rows.
 * The base class calls recuperar at open and again on each change of the search text, and each
 * call builds the query from the same two constants, with or without a filter between them.
 */
#include "windows/w_seleccion_de_documento_contable.h"

#include "app/globals.h"
#include "core/Registration.h"

namespace {
// Dates as dd/mm/yyyy whatever the workstation's locale.
const QString k_documentos = QStringLiteral(
    "SELECT FIRST 500 d.id_documento_contable, "
    "LPAD(EXTRACT(DAY FROM d.fecha), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM d.fecha), 2, '0') || '/' || "
    "EXTRACT(YEAR FROM d.fecha), t.nombre_corto, "
    "TRIM(COALESCE(d.serie || ' ', '') || COALESCE(d.numero, '')), COALESCE(d.nombre, ''), COALESCE(d.descripcion, '') "
    "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
    "WHERE d.idf_empresa = ? ");
// Kept apart because the optional search condition has to go between the WHERE clause and the
// ordering.
const QString k_orden = QStringLiteral("ORDER BY d.fecha DESC, d.secuencia_mes_fiscal DESC");
} // namespace

w_seleccion_de_documento_contable::w_seleccion_de_documento_contable()
    : w_seleccion_de_fila(QStringLiteral("w_seleccion_de_documento_contable"),
                          QStringLiteral("Selección de documento contable"), QStringLiteral("Seleccione el documento:"),
                          {QStringLiteral("Fecha"), QStringLiteral("Tipo"), QStringLiteral("Número"), QStringLiteral("Nombre"),
                           QStringLiteral("Descripción")})
{
    // The query stops at 500 rows, so hiding rows in the list could not find an older document;
    // the search has to run the query again.
    buscar_en_la_base();
}

void w_seleccion_de_documento_contable::recuperar(const QString& parametro)
{
    const QString empresa = parametro.isEmpty() ? qz::gs_empresa : parametro;
    if (empresa.isEmpty())
        return;
    const QString texto = buscado();
    if (texto.isEmpty()) {
        leer(k_documentos + k_orden, {empresa});
        return;
    }
    // The arguments are positional: the company, then the text once for each of the six
    // conditions. The casts to 100 characters agree with the search box's maximum length.
    leer(k_documentos +
             QStringLiteral("AND (t.nombre_corto CONTAINING CAST(? AS VARCHAR(100)) OR d.serie CONTAINING CAST(? AS VARCHAR(100)) OR d.numero CONTAINING CAST(? AS VARCHAR(100)) "
                            "OR d.nombre CONTAINING CAST(? AS VARCHAR(100)) OR d.nit CONTAINING CAST(? AS VARCHAR(100)) OR d.descripcion CONTAINING CAST(? AS VARCHAR(100))) ") +
             k_orden,
         {empresa, texto, texto, texto, texto, texto, texto});
}

RT_REGISTER_CLASS(w_seleccion_de_documento_contable);
