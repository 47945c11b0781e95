#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>

// Opens a web address in the user's browser. Only http and https addresses are opened; an
// empty address says "Dirección no configurada", and any other address, or a browser that
// does not start, gets a message of its own. 1 opened, -1 otherwise.
std::int16_t f_abrir_url(const QString& direccion);

// The address as a web address (http or https, with a host), or an invalid URL.
QUrl qz_direccion_web(const QString& direccion);
