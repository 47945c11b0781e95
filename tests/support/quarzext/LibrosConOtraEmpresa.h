#pragma once

#include "core/Value.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

// The demo books with a second company beside them, "Agrícola Otra, S.A." (written, not yet
// committed: a descendant adds its rows and commits).
class LibrosConOtraEmpresa : public ::testing::Test {
protected:
    void SetUp() override;

    rt::Transaction& tr() { return *conexion.transaction(); }
    // The single value a query answers (-1 or "" with a test failure when it fails).
    std::int64_t contar(const QString& sql, const rt::Args& args = {});
    QString texto(const QString& sql, const rt::Args& args = {});

    ConexionDePrueba conexion;
    QString demo;
    QString otra;
};
