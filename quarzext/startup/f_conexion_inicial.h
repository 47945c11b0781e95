#pragma once

#include <QString>

// The connection step: reads the connection-profile file (writing one with the single profile
// "Local" when there is none), lets the user choose when it lists several profiles, sets
// gs_perfil and gs_perfil_nombre, and connects gn_conexion to the profile's data source
// ("FuenteDeDatos" of its section, else the profile key). The data source "Local" is the
// embedded database of this user, made on first use. 1 connected; -1 when the user cancelled
// the choice or the connection failed (the error has been shown).
int f_conexion_inicial();

// The embedded database file of this user.
QString qz_local_database_path();
// The connection-profile file of this user.
QString qz_archivo_de_perfiles();
