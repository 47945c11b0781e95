#pragma once

#include <QString>

// The connection step: makes sure the embedded database of the profile "Local" exists and
// connects gn_conexion to it. 1 connected, -1 failed (the error has been shown).
int f_conexion_inicial();

// The embedded database file of this user.
QString qz_local_database_path();
