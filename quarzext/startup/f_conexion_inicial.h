#pragma once

#include "db/DataSources.h"

#include <QString>

// The connection step: reads the connection-profile file (writing one with the single profile
// "Local" when there is none), lets the user choose when it lists several profiles, sets
// gs_perfil and gs_perfil_nombre, and connects gn_conexion to the profile's data source
// ("FuenteDeDatos" of its section, else the profile key). The data source "Local" is the
// embedded database of this user, made on its first start; no other data source gets a file
// made for it. 1 connected; -1 when the user cancelled the choice or the connection failed
// (the error has been shown, naming the data source and its database).
int f_conexion_inicial();

// The embedded database file of this user.
QString qz_local_database_path();
// The connection-profile file of this user.
QString qz_archivo_de_perfiles();

// Makes the local database complete (schema, administrator, demo company) under a temporary
// name beside `path` and renames it into place, holding the engine's lock on it from as soon as
// it exists. One process at a time: true at once when another made it meanwhile. False
// with the reason; `path` is then untouched.
bool qz_crear_base_local(const QString& path, QString* error = nullptr);

// The user's message for a data source the engine refused: which data source, which file or
// server, and the engine's own text as detail.
QString qz_texto_de_conexion_fallida(const rt::DataSources::Entry& fuente, const QString& del_motor);
