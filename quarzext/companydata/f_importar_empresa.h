#pragma once

#include <QString>

#include <cstdint>

// Imports the company data file at `path` (".qzp" or ".qz2", by its own suffix) into the
// program's database in one transaction: all of it or, after a failure, nothing. The file is
// read as it is written, never whole; the user's right is checked before anything is written.
// Tells the user the outcome. 1 imported, -1 not.
std::int16_t f_importar_empresa(const QString& path);

// Whether the signed-in user may import: "admin", or code "9" on the open company.
bool qz_puede_importar_empresas();
