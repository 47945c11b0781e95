/*
 * Builds the NIT chooser on the generic row chooser. The constructor turns on database searching,
 * and recuperar then completes the shared query k_nits with a filter, when there is search text,
 * and a sort order. The query names the NIT twice: once as the row's key and once as the visible
 * column.
 */
#include "windows/w_seleccion_de_nit.h"

#include "app/globals.h"
#include "core/Registration.h"

namespace {
// Enough to find by eye; the search narrows the rest.
const QString k_nits = QStringLiteral(
    "SELECT FIRST 500 t.nit, t.nit, t.nombre FROM ("
    "SELECT c.nit, c.nombre FROM clientes_y_proveedores c WHERE c.idf_empresa = ? "
    "UNION SELECT d.nit, MAX(d.nombre) FROM documentos_contables d WHERE d.idf_empresa = ? AND TRIM(d.nit) <> '' "
    "AND NOT EXISTS (SELECT 1 FROM clientes_y_proveedores c WHERE c.idf_empresa = d.idf_empresa AND c.nit = d.nit) "
    "GROUP BY d.nit) t ");
} // namespace

w_seleccion_de_nit::w_seleccion_de_nit()
    : w_seleccion_de_fila(QStringLiteral("w_seleccion_de_nit"), QStringLiteral("Selección de NIT"),
                          QStringLiteral("Seleccione el NIT:"), {QStringLiteral("NIT"), QStringLiteral("Nombre")})
{
    buscar_en_la_base();
}

void w_seleccion_de_nit::recuperar(const QString&)
{
    if (qz::gs_empresa.isEmpty())
        return;
    const QString texto = buscado();
    // Each half of the UNION in k_nits takes the company key, hence its repetition. Position 3 in
    // the sort is the name, and FIRST 500 cuts after sorting, so a broad search shows the first
    // 500 names.
    if (texto.isEmpty())
        leer(k_nits + QStringLiteral("ORDER BY 3, 1"), {qz::gs_empresa, qz::gs_empresa});
    else
        leer(k_nits + QStringLiteral("WHERE t.nit CONTAINING CAST(? AS VARCHAR(100)) OR t.nombre CONTAINING CAST(? AS VARCHAR(100)) ORDER BY 3, 1"),
             {qz::gs_empresa, qz::gs_empresa, texto, texto});
}

RT_REGISTER_CLASS(w_seleccion_de_nit);
