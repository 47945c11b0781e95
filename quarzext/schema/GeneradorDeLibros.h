#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

namespace qz {

// Writes a company whose books an accountant would sign: a Guatemalan chart of accounts under
// the company's mask, quetzal and dollar, two branches, a quetzal and a dollar bank account,
// customers and suppliers, fixed assets, and fiscal years of 13 periods, all but the last
// closed with their period-13 closing document and their stored balances. Each month holds
// credit, cash and export sales with their cost, purchases of goods, services, fuel (gallons
// and IDP) and fixed assets, small-taxpayer invoices, ISR and VAT withheld from suppliers,
// collections and payments applied in full, in part, over the charge and over two charges
// (exports in dollars), payroll, the loan's instalment, depreciation, the VAT return's
// entry and the payment of the previous month's taxes and social security. The bank never
// goes below zero and is reconciled month by month. The same seed gives the same books.
// One generator serves the demo company of a new database, the test fixtures and the
// benchmarks.
//
// It writes what the schema it finds has room for, so it also serves older versions of it.
// It writes in the caller's transaction and does not commit: the caller decides.
class GeneradorDeLibros {
public:
    struct Opciones {
        QString nombre = QStringLiteral("Comercializadora La Demostración, S.A.");
        QString nombre_corto = QStringLiteral("Demostración");
        QString nit = QStringLiteral("1234567-9");
        int ano_inicial = 0;        // 0: the current year, minus (anos - 1)
        int anos = 1;               // fiscal years, each with 13 periods
        std::int64_t lineas = 1200; // document lines in all, spread evenly over the months
        std::uint32_t semilla = 20250423;
        bool puc = false; // fill the PUC with the main accounts and map the chart to it
        // No document, form or asset dated after this day (the demo stops at today); the
        // lines are spread over the months up to it. Null: every month of every year.
        QDate hasta;
    };

    struct Resultado {
        QString id_empresa;
        std::int64_t documentos = 0;
        std::int64_t lineas = 0;
    };

    // False with the database's text at the first failed statement (nothing is rolled back
    // here: the caller's ROLLBACK undoes it all).
    static bool generar(rt::Transaction& tr, const Opciones& opciones, QString* error = nullptr,
                        Resultado* resultado = nullptr);

    // "1234567-9": the base digits with the check digit of the modulus-11 rule ("K" for 10).
    static QString nit_con_digito(const QString& base);
};

} // namespace qz
