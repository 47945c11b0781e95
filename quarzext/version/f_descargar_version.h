#pragma once

#include <QString>

#include <cstdint>

// Opens the download address of a new version in the user's browser. 1 handed to the
// browser; -1 when the address is empty, is not an http or https address, or the desktop
// could not open it. Nothing is shown.
std::int16_t f_descargar_version(const QString& direccion);
