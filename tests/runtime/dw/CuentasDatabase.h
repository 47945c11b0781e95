/*
 * Gives database tests a connection to a table of five accounts, and a DataStore that records its
 * database errors. SetUp connects, creates the table and commits, then inserts the rows through
 * one parameterized statement and commits again. Tests work through the connection tr and read
 * single items back with stored. RecordingStore adds the arguments of its dberror event to errors,
 * so a test can check both that a call failed and what was reported.
 */
#pragma once

#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

// A temporary database with the table behind d_muestra_cuentas: four accounts of company E1
// and one of E2.
class CuentasDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        tr = db.connect();
        ASSERT_TRUE(tr);
        ASSERT_EQ(tr->execute_immediate(QStringLiteral(
                      "CREATE TABLE cuentas (id_cuenta VARCHAR(20) NOT NULL PRIMARY KEY, "
                      "idf_empresa VARCHAR(20) DEFAULT 'E1', nombre VARCHAR(60), nivel INTEGER, "
                      "saldo NUMERIC(18,2), fecha DATE, activa CHAR(1) DEFAULT 'S')")),
                  0)
            << tr->sql_err_text().toStdString();
        // Firebird lets a table be used only after the transaction that created it commits, so the
        // inserts need this first.
        ASSERT_EQ(tr->commit(), 0);
        const char* sql = "INSERT INTO cuentas (id_cuenta, idf_empresa, nombre, nivel, saldo, fecha, activa) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)";
        // The amounts are in cents: 150000 becomes 1500.00 and -75 becomes -0.75.
        auto money = [](long long cents) { return rt::Value(rt::Decimal::from_scaled(cents, 2)); };
        const QList<rt::Args> rows = {
            {"1101", "E1", "Caja", 3, money(150000), QDate(2024, 1, 31), "S"},
            {"1102", "E1", "Bancos", 3, money(2500), rt::Value(), "S"},
            {"11", "E1", "Disponible", 2, money(152500), QDate(2024, 1, 31), "S"},
            {"1", "E1", "Activo", 1, money(-75), QDate(2023, 12, 31), "N"},
            {"2101", "E2", "Proveedores", 3, rt::Value(), QDate(2024, 2, 29), "S"},
        };
        for (const rt::Args& r : rows)
            ASSERT_EQ(tr->execute(QString::fromLatin1(sql), r), 0) << tr->sql_err_text().toStdString();
        ASSERT_EQ(tr->commit(), 0);
    }

    // The column of one account as the database holds it now (committed or in `t`).
    rt::Value stored(const char* id, const char* column, rt::Transaction* t = nullptr)
    {
        rt::Value v;
        const int rc = (t ? t : tr.get())
                           ->select_into(QStringLiteral("SELECT %1 FROM cuentas WHERE id_cuenta = ?").arg(column),
                                         {QString::fromLatin1(id)}, {v});
        // A marker text rather than null, so a missing row is not mistaken for a null item.
        return rc == 0 ? v : rt::Value(QStringLiteral("<sin fila>"));
    }

    TestDatabase db;
    // Declared after db, so the connection is destroyed before its database.
    std::unique_ptr<rt::Transaction> tr;
};

// A DataStore that keeps what its "dberror" event was told.
class RecordingStore : public rt::DataStore {
public:
    RecordingStore()
    {
        define_event(QStringLiteral("dberror"), [this](const rt::Args& a) {
            errors.append(a);
            return rt::Value(std::int32_t(1));
        });
    }
    QList<rt::Args> errors;
};
