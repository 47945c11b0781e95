#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

// Writes a second company with valid books beside the demo one, in the caller's transaction
// (not committed): "Agrícola Otra, S.A.", NIT 7654321-0, unless told otherwise. Its key, or ""
// with a test failure.
QString otra_empresa(rt::Transaction& tr, std::int64_t lineas, const QString& nombre = QStringLiteral("Agrícola Otra, S.A."));
