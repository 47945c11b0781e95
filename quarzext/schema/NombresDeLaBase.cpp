/*
 * Gives the database error texts Spanish names for what the schema calls by identifier. Three
 * constant arrays hold the tables, the check constraints and the columns, and one pass over them
 * hands each entry to rt::DbErrorText. A static initializer at the end triggers that pass while
 * the library loads, so no caller has to ask for it. The strings hold accented letters and are
 * read as UTF-8.
 */
#include "schema/NombresDeLaBase.h"

#include "db/DbErrorText.h"

namespace {

// The singular carries its article, so the gender is settled here ("una moneda", "un usuario");
// the plural has none.
struct Tabla {
    const char* tabla;
    const char* una;
    const char* varias;
};

// Keys are the table names as the schema has them, in lower case. A new table needs its own row
// here to be registered with a readable name.
const Tabla k_tablas[] = {
    {"grupos_de_empresas", "un grupo de empresas", "grupos de empresas"},
    {"empresas", "una empresa", "empresas"},
    {"usuarios", "un usuario", "usuarios"},
    {"derechos", "un derecho", "derechos de usuarios"},
    {"monedas", "una moneda", "monedas"},
    {"sucursales", "una sucursal", "sucursales"},
    {"periodos_anuales", "un año fiscal", "años fiscales"},
    {"periodos_mensuales", "un período mensual", "períodos mensuales"},
    {"tipos_de_cuenta", "un tipo de cuenta", "tipos de cuenta"},
    {"cuentas_cuadraticas", "una cuenta cuadrática", "cuentas cuadráticas"},
    {"cuentas_contables", "una cuenta contable", "cuentas contables"},
    {"origenes_de_documentos", "un origen de documentos", "orígenes de documentos"},
    {"cuentas_bancarias", "una cuenta bancaria", "cuentas bancarias"},
    {"tipos_de_documento", "un tipo de documento", "tipos de documento"},
    {"periodos_conciliacion", "un período de conciliación", "períodos de conciliación"},
    {"documentos_contables", "un documento contable", "documentos contables"},
    {"detalles_de_documentos", "una línea de documento", "líneas de documentos"},
    {"formularios_mensuales", "un formulario mensual", "formularios mensuales"},
    {"notas", "una nota", "notas"},
    {"tablas_retencion_isr", "un tramo de retención de ISR", "tramos de retención de ISR"},
    {"cuentas_puc", "una cuenta del PUC", "cuentas del PUC"},
    {"clientes_y_proveedores", "un cliente o proveedor", "clientes y proveedores"},
    {"grupos_de_activos_fijos", "un grupo de activos fijos", "grupos de activos fijos"},
    {"activos_fijos", "un activo fijo", "activos fijos"},
    {"notas_estados_financieros", "una nota de estados financieros", "notas de estados financieros"},
    {"aplicaciones_de_documentos", "una aplicación de documentos", "aplicaciones de documentos"},
    {"tasas_de_iva", "una tasa de IVA", "tasas de IVA"},
    {"anexos_de_reporte", "un anexo de reporte", "anexos de reporte"},
};

// Keyed by constraint name. Each text is a lower-case clause without a final period, fit to go
// inside a longer sentence. Limits such as 1 to 13 are written out by hand and not read from the
// constraint, so both must change together.
const std::pair<const char*, const char*> k_reglas[] = {
    {"ck_monedas_textos", "el código y la descripción no pueden quedar en blanco"},
    {"ck_origenes_textos", "el nombre corto y el nombre no pueden quedar en blanco"},
    {"ck_cuadraticas_textos", "el código, el nombre corto y el nombre no pueden quedar en blanco"},
    {"ck_periodos_conciliacion", "el período necesita nombre y un mes válido"},
    {"ck_periodos_correlativo", "el número del período debe estar entre 1 y 13"},
    {"ck_sucursales_textos", "el código y el nombre no pueden quedar en blanco"},
    {"ck_retencion_isr_tramo", "el límite superior del tramo debe ser mayor que el inferior"},
    {"ck_retencion_isr_porcentaje", "el porcentaje debe estar entre 0 y 100"},
    {"ck_tipos_clasificacion", "la clasificación debe estar entre 1 y 6"},
};

// Keyed by column name alone, with no table, so one word has to suit every table that has the
// column. Key columns such as id_moneda and sucursal are both told as "código".
const std::pair<const char*, const char*> k_columnas[] = {
    {"descripcion", "descripción"}, {"simbolo", "símbolo"},     {"numero", "número"},       {"codigo", "código"},
    {"direccion", "dirección"},     {"telefono", "teléfono"},   {"id_moneda", "código"},    {"sucursal", "código"},
    {"razon_social", "razón social"}, {"correo", "correo electrónico"}, {"titulo", "título"},
};

} // namespace

// The arrays stand above the static that calls this, so they are ready when it runs during
// loading.
void NombresDeLaBase::registrar()
{
    for (const Tabla& t : k_tablas)
        rt::DbErrorText::register_table(QString::fromUtf8(t.tabla), QString::fromUtf8(t.una), QString::fromUtf8(t.varias));
    for (const auto& [restriccion, regla] : k_reglas)
        rt::DbErrorText::register_rule(QString::fromUtf8(restriccion), QString::fromUtf8(regla));
    for (const auto& [columna, nombre] : k_columnas)
        rt::DbErrorText::register_column(QString::fromUtf8(columna), QString::fromUtf8(nombre));
}

// Given as the library loads, like its classes and functions.
[[maybe_unused]] static const bool registrados = (NombresDeLaBase::registrar(), true);
