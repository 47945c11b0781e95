#pragma once

#include <cstdint>

class str_datos_conexion;

// Fills `datos` with what the server says of the program's connection: its version, the
// database file, the protocol and the client address. The embedded engine names no protocol
// or address; a value the server does not give stays empty. 1, or -1 without a connection.
std::int16_t of_datos_conexion(str_datos_conexion* datos);
