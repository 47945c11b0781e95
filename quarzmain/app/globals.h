#pragma once

#include "core/Object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace rt {
class Transaction;
class Window;
}

class n_administrador_de_conexiones;

// The program's globals, application-wide as the system's scripts know them.
namespace qz {

extern QString gs_version;
extern QString gs_titulo_programa;
extern QString gs_usuario;
extern QString gs_perfil;        // key of the connection profile chosen at start-up
extern QString gs_perfil_nombre; // its display name
// The open company's values: read them here, change them only through n_empresa_actual.
extern QString gs_empresa;
extern QString gs_nombre_empresa;
extern QString gs_nit_empresa;
extern QString gs_mascara_cuenta;
extern QString gs_mascara_edicion_cuenta;
extern QString gs_moneda_empresa;
extern std::int16_t gi_valor_de_mascara;
// Levels of the company's chart of accounts: the level of the mask's last digit position.
extern std::int16_t gi_niveles_cuenta;
// Background colour of the data grids (red + 256 × green + 65536 × blue).
extern std::int32_t gl_color_fondo;
// The colour that marks a column the user should look at (the fiscal years' withholding format).
extern std::int32_t gl_color_resaltado;
// How many years before the current one a first fiscal year may lie without asking; none: never ask.
extern std::optional<std::int16_t> gi_anos_atras;
// The installation's country code; none counts as "GT" (fuel gallons and IDP rates apply there).
extern std::optional<QString> gs_codigo_pais;
extern QString gs_directorio_inicial;
extern QString gs_registro_clave;
extern QString gs_registro_subclave;
extern QString gs_url_descarga;
// The addresses of Ayuda > Enlaces recomendados, from the program's settings; empty: not set.
extern QString gs_url_portal_sat;
extern QString gs_url_declaraguate;
extern QString gs_url_factura_electronica;
extern QString gs_url_legislacion;
extern QString gs_url_sitio_oficial;
extern QString gs_url_fabricante;
extern QString gs_url_foro; // the users' forum, the page the messages panel's forum button opens
extern QString gs_url_pin_soporte;
extern QString gs_inicio_frame;

extern n_administrador_de_conexiones* gn_conexion;
extern n_administrador_de_conexiones* gn_conexion_auxiliar;
extern rt::Object* gn_servicio;
extern rt::WeakRef<rt::Object> ga_aplicacion;
extern rt::WeakRef<rt::Window> gw_frame;

// The transaction of the connection manager gn_conexion; null before the manager exists or
// connects. Asked afresh before each use, since a new connect replaces it.
rt::Transaction* transaccion();
// The same, for a window about to read: a connection found lost whose unit of work wrote
// nothing is made anew first (nothing is given up), so the window reads again once the server
// is back; while it is away, the read says the connection was lost.
rt::Transaction* transaccion_para_leer();

// Back to the state before the application opened (for tests).
void reset_globals();

} // namespace qz
