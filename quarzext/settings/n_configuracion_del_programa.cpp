/*
 * Reads the program's settings from an ini file into an object that starts out holding the
 * defaults, and keeps one such object as the current settings. leer fills a fresh object and
 * changes nothing shared; cargar replaces the current one with that result and then copies part of
 * it into the globals and into w_mensajes. Settings that are not copied, such as the profile
 * file's name, are reached through actual. Until cargar has run, actual answers the defaults.
 */
#include "settings/n_configuracion_del_programa.h"

#include "app/globals.h"
#include "dialogs/w_mensajes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>

namespace {

// Built with the defaults on first use, so calling actual before cargar still gives a valid
// object.
n_configuracion_del_programa& vigente()
{
    static n_configuracion_del_programa configuracion;
    return configuracion;
}

} // namespace

QString n_configuracion_del_programa::archivo() { return QDir(rt::Paths::config_dir()).filePath(QStringLiteral("quarzelo.ini")); }

n_configuracion_del_programa n_configuracion_del_programa::leer(const QString& archivo)
{
    n_configuracion_del_programa c;
    const rt::IniFile ini(archivo);
    const QString seccion = QStringLiteral("Programa");
    // The default passed to profile_string serves a missing key; the second check serves a key
    // written empty, so "Titulo=" also keeps the default title.
    const auto no_vacio = [&](const QString& clave, const QString& defecto) {
        const QString valor = ini.profile_string(seccion, clave, defecto);
        return valor.isEmpty() ? defecto : valor;
    };
    c.titulo_programa = no_vacio(QStringLiteral("Titulo"), c.titulo_programa);
    c.registro_clave = no_vacio(QStringLiteral("RegistroClave"), c.registro_clave);
    c.registro_subclave = no_vacio(QStringLiteral("RegistroSubclave"), c.registro_subclave);
    c.url_descarga = ini.profile_string(seccion, QStringLiteral("UrlDescarga"));
    c.url_version = ini.profile_string(seccion, QStringLiteral("UrlVersion"));
    // A blank value keeps the default "5"; " 7 " is kept as the text "7".
    if (const QString tasa = ini.profile_string(seccion, QStringLiteral("TasaIsrFacturasEspeciales")).trimmed(); !tasa.isEmpty())
        c.tasa_isr_facturas_especiales = tasa;
    c.url_foro = ini.profile_string(seccion, QStringLiteral("UrlForo"));
    c.url_soporte = ini.profile_string(seccion, QStringLiteral("UrlSoporte"));
    // A link written empty is not set: its item says so when chosen.
    for (auto [clave, valor] : {std::pair{"UrlPortalSat", &c.url_portal_sat}, std::pair{"UrlDeclaraGuate", &c.url_declaraguate},
                                std::pair{"UrlFacturaElectronica", &c.url_factura_electronica},
                                std::pair{"UrlLegislacion", &c.url_legislacion}, std::pair{"UrlSitioOficial", &c.url_sitio_oficial},
                                std::pair{"UrlFabricante", &c.url_fabricante}, std::pair{"UrlPinSoporte", &c.url_pin_soporte}})
        *valor = ini.profile_string(seccion, QString::fromLatin1(clave), *valor).trimmed();
    // toInt reads decimal only. "255" gives pure red; "-1", "16777216" (one above 0xFFFFFF) and
    // "0xFF" all leave the default, white.
    bool numero = false;
    const int color = ini.profile_string(seccion, QStringLiteral("ColorFondo")).trimmed().toInt(&numero);
    if (numero && color >= 0 && color <= 0xFFFFFF)
        c.color_fondo = color;
    c.archivo_de_perfiles = no_vacio(QStringLiteral("ArchivoDePerfiles"), c.archivo_de_perfiles);
    return c;
}

void n_configuracion_del_programa::cargar()
{
    // Assigned into the same object, so a reference obtained earlier from actual sees the new
    // values.
    vigente() = leer(archivo());
    const n_configuracion_del_programa& c = vigente();
    qz::gs_titulo_programa = c.titulo_programa;
    qz::gs_registro_clave = c.registro_clave;
    qz::gs_registro_subclave = c.registro_subclave;
    qz::gs_url_descarga = c.url_descarga;
    qz::gl_color_fondo = c.color_fondo;
    w_mensajes::set_url_foro(c.url_foro);
    w_mensajes::set_url_soporte(c.url_soporte);
    qz::gs_url_portal_sat = c.url_portal_sat;
    qz::gs_url_declaraguate = c.url_declaraguate;
    qz::gs_url_factura_electronica = c.url_factura_electronica;
    qz::gs_url_legislacion = c.url_legislacion;
    qz::gs_url_sitio_oficial = c.url_sitio_oficial;
    qz::gs_url_fabricante = c.url_fabricante;
    // The users' forum link takes the support page; url_foro is the news feed and goes only to
    // w_mensajes.
    qz::gs_url_foro = c.url_soporte;
    qz::gs_url_pin_soporte = c.url_pin_soporte;
}

const n_configuracion_del_programa& n_configuracion_del_programa::actual() { return vigente(); }

// With the defaults this gives HKEY_CURRENT_USER\Software\Quarzelo\Contador, and a `debajo` of
// "Usuarios" adds \Usuarios to it.
QString n_configuracion_del_programa::clave_de_registro(const QString& debajo) const
{
    const QString clave = registro_clave + u'\\' + registro_subclave;
    return debajo.isEmpty() ? clave : clave + u'\\' + debajo;
}
