#pragma once

#include "dw/DwBuffer.h"
#include "dw/DwDefinition.h"

#include <gtest/gtest.h>

#include <QDate>

#include <memory>

// A small chart of accounts as a DataWindow: the sample definition d_muestra_cuentas of the
// resources (quarzext/datawindows/), which the buffer and property tests share: columns
// id_cuenta (key), nombre, nivel, saldo decimal(2), fecha, activa (initial 'S'); group 1 by
// nivel; computed fields compute_total (sum of saldo) and compute_nivel (its group's sum); the
// line l_inferior; sort "id_cuenta A".
inline std::shared_ptr<rt::DwDefinition> cuentas_definition()
{
    QString error;
    auto def = rt::DwDefinition::load(QStringLiteral("d_muestra_cuentas"), &error);
    EXPECT_TRUE(def) << error.toStdString();
    return def;
}

// Rows as retrieved: (id_cuenta, nombre, nivel, saldo, fecha, activa).
inline void fill_cuentas(rt::DwBuffer& data)
{
    using rt::Decimal;
    using rt::Value;
    auto money = [](long long cents) { return Value(Decimal::from_scaled(cents, 2)); };
    data.append_retrieved({"1101", "Caja", std::int32_t(3), money(150000), QDate(2024, 1, 31), "S"});
    data.append_retrieved({"1102", "Bancos", std::int32_t(3), money(2500), Value(), "S"});
    data.append_retrieved({"11", "Disponible", std::int32_t(2), money(152500), QDate(2024, 1, 31), "S"});
    data.append_retrieved({"2101", "Proveedores", std::int32_t(3), Value(), QDate(2024, 2, 29), "N"});
    data.append_retrieved({"1", "Activo", std::int32_t(1), money(-75), QDate(2023, 12, 31), "S"});
}
