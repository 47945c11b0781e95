#pragma once

#include "core/Value.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>

class w_periodos_mensuales_formularios;

namespace rt {
class Transaction;
}

// A company of the test's own, open in the program with "admin" signed in: accounts A, B and C,
// a journal type and a type marked for the tax forms, and three periods of 2024. January (open)
// and February (closed) have a forms document with two balanced lines (A 100 / B 100); March is
// open and has none.
class LibroDeFormularios : public ::testing::Test {
protected:
    static inline const QString k_enero = QStringLiteral("P01");
    static inline const QString k_febrero = QStringLiteral("P02");
    static inline const QString k_marzo = QStringLiteral("P03");

    LibroDeFormularios() : conexion(TestDatabase::Content::Schema) {}
    void SetUp() override;
    void TearDown() override;

    rt::Transaction& tr() { return *conexion.transaction(); }
    void ejecutar(const QString& sql, const rt::Args& args = {});
    // What a query answers on a connection of its own: only what was committed.
    QString leer(const QString& sql, const rt::Args& args = {});

    // Opens the sheet (or a class descended from it), lets its posted start run and chooses
    // the period in the chooser; null when the sheet did not stay open.
    static w_periodos_mensuales_formularios* abrir(const QString& periodo,
                                                   const QString& clase = QStringLiteral("w_periodos_mensuales_formularios"));

    ConexionDePrueba conexion;
    QString empresa = QStringLiteral("E1");
};
