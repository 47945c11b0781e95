#pragma once

#include "core/Value.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>

class w_catalogo_base;
namespace rt {
class DataWindow;
class Transaction;
}

// The demo books and a second company beside them, the demo company open; the catalogue
// windows of a company are opened by class name, as the menu does.
class CatalogosDeEmpresa : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    rt::Transaction& tr() { return *conexion.transaction(); }
    // The single number a query answers on a connection of its own, so that only what was
    // committed counts (-1 with a test failure when it fails).
    std::int64_t contar(const QString& sql, const rt::Args& args = {});
    // A statement on the fixture's connection, committed.
    void ejecutar(const QString& sql, const rt::Args& args = {});

    static w_catalogo_base* abrir(const QString& clase);
    // Types into a cell as the user does: moves there, types and leaves the cell.
    static bool escribir(rt::DataWindow& dw, int fila, const QString& columna, const QString& dato);
    static int fila_de(const rt::DataWindow& dw, const QString& columna, const QString& valor);
    // A column's background mode as the grid draws it on a row.
    static QString fondo(const rt::DataWindow& dw, const QString& columna, int fila);

    ConexionDePrueba conexion;
    QString demo;
    QString otra;
};
