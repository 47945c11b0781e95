#pragma once

#include "companydata/ArchivoDeEmpresa.h"

#include <QString>

#include <cstdint>

// Imports the company data file at `path` (".qzp" or ".qz2", by its own suffix) into the
// program's database in one transaction: all of it or, after a failure, nothing. Tells the user
// the outcome. 1 imported, -1 not.
std::int16_t f_importar_empresa(const QString& path);
// The same for a file already read (the import window reads it once, to show it and import it).
// The user's right is checked again here, before anything is written.
std::int16_t f_importar_empresa(const qz::ArchivoDeEmpresa& archivo);

// Whether the signed-in user may import on the open company: the right of the export.
bool qz_puede_importar_empresas();
