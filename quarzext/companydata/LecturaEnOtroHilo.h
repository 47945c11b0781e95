#pragma once

#include "companydata/ArchivoDeEmpresa.h"

namespace qz {

// Reads a company file on a thread of its own while the receptor takes its rows on the
// calling thread: turning the file's text into values costs about as much as a part of
// writing them, and the two then overlap. The receptor sees what ArchivoDeEmpresa::leer would
// hand it, in the same order, and answers the same way; only a few thousand rows are ever
// read ahead.
class LecturaEnOtroHilo {
public:
    static bool leer(const QString& path, ArchivoDeEmpresa::Receptor& receptor, QString* error = nullptr);
};

} // namespace qz
