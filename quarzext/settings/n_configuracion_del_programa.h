#pragma once

#include <QString>

#include <cstdint>

// The application settings kept in one file of the configuration folder ("quarzelo.ini",
// section "Programa"). A missing file or key gives the default; a title, registry key or
// profile file written empty gives the default too, since an empty registry key would land
// at the root and an empty file name would name the folder.
// The file is only read: the program never writes it.
class n_configuracion_del_programa {
public:
    QString titulo_programa = QStringLiteral("Quarzelo Contador");
    QString registro_clave = QStringLiteral("HKEY_CURRENT_USER\\Software\\Quarzelo");
    QString registro_subclave = QStringLiteral("Contador");
    // Where a new version is downloaded from (opened in the browser).
    QString url_descarga;
    // Where the latest published version is read as text; empty: no network call at all.
    QString url_version;
    QString url_foro;    // the forum's news feed
    QString url_soporte; // the support forum's page, also Ayuda's users' forum link
    // The other links of Ayuda > Enlaces recomendados. The tax authority's public services
    // have their addresses by default; the maker sets the rest.
    QString url_portal_sat = QStringLiteral("https://portal.sat.gob.gt/portal/");
    QString url_declaraguate = QStringLiteral("https://declaraguate.sat.gob.gt/declaraguate-web/");
    QString url_factura_electronica = QStringLiteral("https://felav02.c.sat.gob.gt/fel-web/");
    QString url_legislacion = QStringLiteral("https://www.congreso.gob.gt/");
    QString url_sitio_oficial;
    QString url_fabricante;
    QString url_pin_soporte;
    // Background of the data grids, red + 256 × green + 65536 × blue.
    std::int32_t color_fondo = 16777215;
    // The connection-profile file, in the configuration folder unless the path says otherwise.
    QString archivo_de_perfiles = QStringLiteral("perfiles.ini");
    // The ISR percentage the special-invoice calculator offers.
    QString tasa_isr_facturas_especiales = QStringLiteral("5");

    // The program's own key of the settings store, registro_clave\registro_subclave, or a
    // key below it when `debajo` names one.
    QString clave_de_registro(const QString& debajo = {}) const;

    static QString archivo();
    static n_configuracion_del_programa leer(const QString& archivo);
    // Reads the file of the configuration folder, keeps it as the current settings and sets
    // the program globals from it.
    static void cargar();
    static const n_configuracion_del_programa& actual();
};
