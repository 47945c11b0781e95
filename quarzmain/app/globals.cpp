/*
 * Holds the program-wide state and gives access to the main connection's transaction. The values
 * are plain variables with start-up defaults, and reset_globals puts those defaults back from the
 * same constants. The connection managers are only pointed to from here; their owner is the
 * application object.
 */
#include "app/globals.h"

#include "db/Transaction.h"
#include "services/n_administrador_de_conexiones.h"
#include "win/Window.h"

namespace qz {

QString gs_version;
QString gs_titulo_programa;
QString gs_usuario;
QString gs_perfil;
QString gs_perfil_nombre;
QString gs_empresa;
QString gs_nombre_empresa;
QString gs_nit_empresa;
QString gs_mascara_cuenta;
QString gs_mascara_edicion_cuenta;
QString gs_moneda_empresa;
std::int16_t gi_valor_de_mascara = 0;
std::int16_t gi_niveles_cuenta = 0;
// White: 255 + 256 × 255 + 65536 × 255.
constexpr std::int32_t k_blanco = 16777215;
std::int32_t gl_color_fondo = k_blanco;
// Light yellow: red 255, green 255 and blue 204, that is 255 + 65280 + 13369344.
constexpr std::int32_t k_amarillo_claro = 13434879;
std::int32_t gl_color_resaltado = k_amarillo_claro;
constexpr std::int16_t k_anos_atras = 5;
std::optional<std::int16_t> gi_anos_atras = k_anos_atras;
// Must stay above gs_codigo_pais: objects in one source file are initialised in the order they are
// defined, and the next line copies this one.
const QString k_guatemala = QStringLiteral("GT");
std::optional<QString> gs_codigo_pais = k_guatemala;
QString gs_directorio_inicial;
QString gs_registro_clave;
QString gs_registro_subclave;
QString gs_url_descarga;
QString gs_url_portal_sat;
QString gs_url_declaraguate;
QString gs_url_factura_electronica;
QString gs_url_legislacion;
QString gs_url_sitio_oficial;
QString gs_url_fabricante;
QString gs_url_foro;
QString gs_url_pin_soporte;
QString gs_inicio_frame;

n_administrador_de_conexiones* gn_conexion = nullptr;
n_administrador_de_conexiones* gn_conexion_auxiliar = nullptr;
rt::Object* gn_servicio = nullptr;
rt::WeakRef<rt::Object> ga_aplicacion;
rt::WeakRef<rt::Window> gw_frame;

rt::Transaction* transaccion() { return gn_conexion ? gn_conexion->of_get_transaccion() : nullptr; }

rt::Transaction* transaccion_para_leer()
{
    rt::Transaction* tr = transaccion();
    // Only a lost connection with no writes in its unit of work is rolled back here. When there
    // were writes the transaction is returned as it is, so that their loss is not hidden from the
    // user by a fresh connection.
    if (tr && tr->is_lost() && !tr->has_writes())
        tr->rollback();
    return tr;
}

void reset_globals()
{
    // The list is kept by hand, so a new text global must be added here too. clear() leaves each
    // string null, its state at start-up. The company values are written directly, without
    // n_empresa_actual, so its cambiada signal is not sent.
    for (QString* s : {&gs_version, &gs_titulo_programa, &gs_usuario, &gs_perfil, &gs_perfil_nombre, &gs_empresa,
                       &gs_nombre_empresa, &gs_nit_empresa, &gs_mascara_cuenta, &gs_mascara_edicion_cuenta,
                       &gs_moneda_empresa, &gs_directorio_inicial, &gs_registro_clave, &gs_registro_subclave,
                       &gs_url_descarga, &gs_inicio_frame, &gs_url_portal_sat, &gs_url_declaraguate,
                       &gs_url_factura_electronica, &gs_url_legislacion, &gs_url_sitio_oficial, &gs_url_fabricante,
                       &gs_url_foro, &gs_url_pin_soporte})
        s->clear();
    gi_valor_de_mascara = 0;
    gi_niveles_cuenta = 0;
    gl_color_fondo = k_blanco;
    gl_color_resaltado = k_amarillo_claro;
    gi_anos_atras = k_anos_atras;
    gs_codigo_pais = k_guatemala;
    // The weak references are only let go; the objects they point to are not deleted.
    ga_aplicacion.reset();
    gw_frame.reset();
    // The managers belong to the application object, which deletes them at close.
    gn_conexion = nullptr;
    gn_conexion_auxiliar = nullptr;
    gn_servicio = nullptr;
}

} // namespace qz
