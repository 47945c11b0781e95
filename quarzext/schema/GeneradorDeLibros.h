#pragma once

#include <QString>

#include <cstdint>

namespace rt {
class Transaction;
}

namespace qz {

// Writes a company with valid books: a Guatemalan chart of accounts under the company's
// mask, currencies (quetzal and dollar), two branches, a bank account, document types and
// origins, fiscal years with their 13 periods, and balanced documents (sales and purchases
// with VAT, fuel with IDP, exports, collections, payments, payroll, depreciation) spread over
// the months. The same seed gives the same books. One generator serves the demo company of a
// new database, the test fixtures and the benchmarks.
//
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
};

} // namespace qz
