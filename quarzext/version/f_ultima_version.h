#pragma once

#include <QString>

// The latest published version, read as text from the address of the settings (UrlVersion):
// the first line of the answer to an HTTP GET. "" when no address is set, when the address is
// not http or https, when there is no answer within the time-out (milliseconds), when the
// server answers an error, or when the first line does not look like a version (a web page
// sent by mistake must not be compared with the running version). Nothing is shown.
QString f_ultima_version(int tiempo_maximo_ms = 4000);

// The same for a given address.
QString qz_leer_version(const QString& direccion, int tiempo_maximo_ms = 4000);
