#pragma once

#include "core/Value.h"
#include "support/quarzmain/ConexionDePrueba.h"

#include <gtest/gtest.h>

#include <QString>

// A small company beside the demo books, with figures worked out by hand:
//   accounts 1 ACTIVO > 1.1 Caja; 4 INGRESOS > 4.1 Ventas; 5 COSTOS > 5.1 Costo de ventas;
//   6 GASTOS > 6.1 Sueldos, 6.2 Alquiler, 6.3 Energía; periods of 2029 and 2030.
//   D0 31/12/2029  Caja 700.00 / Ventas 700.00
//   D1 05/01/2030  Caja 1,000.00 / Ventas 1,000.00
//   D2 10/01/2030  Sueldos 299.75, Alquiler 200.25, Costo 400.00 / Caja 900.00
//   D3 15/01/2030  voided: Sueldos 9,999.00 / Caja 9,999.00
//   D4 03/02/2030  Caja 500.00 / Ventas 500.00
//   D5 20/02/2030  Sueldos 600.00 / Caja 600.00; Caja 50.00 / Energía 50.00
// Its key is in `empresa`, and it is the open company.
class LibroDeTableros : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    rt::Transaction& tr() { return *conexion.transaction(); }
    void ejecutar(const QString& sql, const rt::Args& args = {});
    // The key of a monthly period of the company.
    static QString periodo(int ano, int mes) { return QStringLiteral("TP-%1-%2").arg(ano).arg(mes); }
    static QString cuenta(const char* numero) { return QStringLiteral("TC-") + QString::fromLatin1(numero); }

    ConexionDePrueba conexion;
    const QString empresa = QStringLiteral("TABLEROS");

private:
    int secuencia_ = 0;
    void documento(const QString& id, const QString& en, const QString& fecha, char estado,
                   const QList<std::tuple<const char*, const char*, const char*>>& lineas);
};
