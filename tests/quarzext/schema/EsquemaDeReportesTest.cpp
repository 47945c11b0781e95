/*
 * Checks what the database itself computes for the reports: inherited account classes, open
 * balances, kept amounts, period sums, depreciation and the NIT check. The fixture gives each test
 * its own demo database, one transaction, the company and its first year, with helpers that add
 * rows in March of that year. Tests write rows, then compare the views and procedures with
 * hand-worked figures or with a second query that derives the same result from the base rows. Most
 * keep their rows uncommitted; the one with two stations has to commit, as the second connection
 * must see them. SetUp must have run before the helpers, which use `empresa` and `ano`.
 */
#include "accounting/f_juntar_movimientos.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"
#include "support/consultas.h"
#include "text/f_nit_valido.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDate>
#include <QHash>

using rt::Decimal;
using rt::Transaction;

namespace {

// The demo company with a few rows of its own added in each test.
class EsquemaDeReportes : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture. An ASSERT that fails here keeps the test body from
    // running, so the tests can rely on `tr`, `empresa` and `ano`.
    void SetUp() override
    {
        tr = db.connect();
        ASSERT_TRUE(tr);
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_empresa FROM empresas"), {}, {empresa}), 0);
        // The earlier of the demo's two years, so `ano + 1` is the later one and all months of
        // `ano` lie in the past.
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT MIN(a.ano) FROM periodos_anuales a WHERE a.idf_empresa = ?"), {empresa},
                                  {ano}),
                  0);
    }

    void ejecutar(const QString& sql, const rt::Args& valores = {})
    {
        // ASSERT leaves only this helper; the test that called it continues. The first failure
        // printed, with its SQL and the database's text, is therefore the one to read.
        ASSERT_EQ(tr->execute(sql, valores), 0) << sql.toStdString() << ": " << tr->sql_err_text().toStdString();
    }

    // Id of a period of the year `ano`, by its place in the fiscal year: 1 to 12 are the months
    // and 13 is the closing period. If none is found, the failure is recorded and the id returned
    // is empty.
    QString periodo(int correlativo)
    {
        QString id;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales a "
                                                 "ON a.id_periodo_anual = m.idf_periodo_anual WHERE m.idf_empresa = ? AND a.ano = ? "
                                                 "AND m.correlativo = ?"),
                                  {empresa, ano, std::int16_t(correlativo)}, {id}),
                  0);
        return id;
    }

    // Adds an account whose id is also its name and, after "9.", its number. The level is 1
    // whatever the parent, so only the parent key places it in the tree. An empty `padre` is
    // stored as null, and a null `puc` or `clase` means that the account has none of its own.
    void cuenta(const QString& id, const QString& padre, const QString& tipo, const rt::Value& puc, const rt::Value& clase)
    {
        ejecutar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, idf_cuenta_padre, "
                                "idf_tipo_de_cuenta, idf_cuenta_puc, clase_fde) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)"),
                 {id, empresa, QStringLiteral("9.") + id, id, padre.isEmpty() ? rt::Value() : rt::Value(padre), tipo, puc, clase});
    }

    // `lado` is 'P' for what the company owes and 'C' for what its customers owe. With `efecto`
    // 'A' the documents are charges, and with 'B' they are credits that can be applied to charges.
    void tipo(const QString& id, const QString& lado, const QString& efecto)
    {
        ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, lado_cxx, "
                                "efecto_cxx) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, empresa, id, id, lado, efecto});
    }

    // A document of the third month, numbered far above the demo's.
    void documento(const QString& id, const QString& tipo, int dia, const QString& nit, const char* valor,
                   const QString& moneda = QStringLiteral("GTQ"), const char* tasa = "1", const char* estado = "A")
    {
        // The counter is raised on each call, so the documents of a test get 900001, 900002 and so
        // on, clear of the demo's numbers in the same period. Amounts and rates arrive as text and
        // are parsed to Decimal, which keeps 7.80 exact.
        ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero, nit, nombre, idf_moneda, tasa_de_cambio, "
                                "valor, estado_del_documento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, empresa, periodo(3), 900000 + ++documentos, tipo, QDate(ano, 3, dia), id, nit, QStringLiteral("Tercero ") + nit,
                  moneda, *Decimal::parse(QString::fromLatin1(tasa)), *Decimal::parse(QString::fromLatin1(valor)),
                  QString::fromLatin1(estado)});
    }

    // An application on its credit's date unless `fecha` says otherwise.
    void aplicar(const QString& credito, const QString& cargo, const char* valor, const char* sobre = "N", const QDate& fecha = {})
    {
        // The id joins both documents, as in "pB>B", so a credit is applied to a given charge at
        // most once through this helper. `valor` is in the credit's currency; valor_base is not
        // given, and the database fills it in the charge's currency. An invalid `fecha` is sent as
        // null so that the database sets the date too.
        ejecutar(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, idf_documento_contable, "
                                "idf_documento_aplicado, valor, sobreaplicacion, fecha) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {credito + u'>' + cargo, empresa, credito, cargo, *Decimal::parse(QString::fromLatin1(valor)), QString::fromLatin1(sobre),
                  fecha.isValid() ? rt::Value(fecha) : rt::Value()});
    }

    // One open document as pr_saldos_cxx reports it at a date.
    struct Saldo {
        // In the charge's own currency: 390 quetzales paid on a dollar charge at 7.80 appear as
        // 50.00.
        Decimal aplicado;
        // Negative when more was applied than the charge was worth, and also for a credit that has
        // something left to apply.
        Decimal saldo;
        // 'S' when the balance is below zero or when an application was confirmed as exceeding the
        // charge, otherwise 'N'.
        QString sobreaplicado;
        // An invalid date when the procedure gives none.
        QDate vence;
    };
    // The open charges of a side at a date, by document.
    QHash<QString, Saldo> saldos(const QString& lado, const QDate& fecha)
    {
        // Keyed by document id. QHash::insert replaces an equal key, so a document returned twice
        // would show here as its last row only.
        QHash<QString, Saldo> out;
        rt::Statement s(*tr, QStringLiteral("SELECT id_documento_base, aplicado, saldo, sobreaplicado, fecha_de_vencimiento "
                                            "FROM pr_saldos_cxx(?, ?, ?)"));
        // EXPECT is used because the function returns a value. After a failed open, the checks on
        // the result tell of missing documents; the message here has the cause.
        EXPECT_EQ(s.open({empresa, lado, fecha}), 0) << tr->sql_err_text().toStdString();
        QList<rt::Value> f;
        while (s.fetch(f) == 0)
            out.insert(f[0].to_string(), {f[1].to_decimal().value_or(Decimal()), f[2].to_decimal().value_or(Decimal()), f[3].to_string(),
                                          f[4].to_date().value_or(QDate())});
        return out;
    }

    // Declared before `tr` on purpose: members are destroyed in reverse order, so the transaction
    // is gone before the database it runs on.
    TestDatabase db{TestDatabase::Content::Demo};
    std::unique_ptr<Transaction> tr;
    QString empresa;
    std::int16_t ano = 0;
    // Counts the documents written by this test, also those that tests insert with statements of
    // their own, so that no two share a sequence number.
    int documentos = 0;
};

// For amounts written as literals in the tests. The parse result is dereferenced unchecked, so the
// text has to be a valid number.
Decimal d(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

} // namespace

// An account takes the PUC account and the cash-flow class of its nearest ancestor that has
// one; the class falls back on the account type where no ancestor has one.
TEST_F(EsquemaDeReportes, AccountsInheritThePucAccountAndTheCashFlowClass)
{
    // Two PUC accounts are needed so that the nearest ancestor can be told from a farther one: R
    // carries P1 and R11, two levels below, carries P2.
    ejecutar(QStringLiteral("INSERT INTO cuentas_puc (id_cuenta_puc, nombre, orden) VALUES ('P1', 'Uno', 1)"));
    ejecutar(QStringLiteral("INSERT INTO cuentas_puc (id_cuenta_puc, nombre, orden) VALUES ('P2', 'Dos', 2)"));
    // A chain of four accounts: R and R11 have values of their own, R1 and R111 have none. R1 must
    // take P1 and 'I' from R, while R111 must stop at R11 with P2 and 'F' and not reach R.
    cuenta(QStringLiteral("R"), {}, QStringLiteral("0014"), QStringLiteral("P1"), QStringLiteral("I"));
    cuenta(QStringLiteral("R1"), QStringLiteral("R"), QStringLiteral("0014"), {}, {});
    cuenta(QStringLiteral("R11"), QStringLiteral("R1"), QStringLiteral("0014"), QStringLiteral("P2"), QStringLiteral("F"));
    cuenta(QStringLiteral("R111"), QStringLiteral("R11"), QStringLiteral("0014"), {}, {});
    // Accounts with no parent and no class of their own, one for each account type tested, so
    // their class can come only from the type.
    for (const char* t : {"0004", "0003", "0010", "0013", "0018", "0002", "0009"})
        cuenta(QStringLiteral("T") + QString::fromLatin1(t), {}, QString::fromLatin1(t), {}, {});

    struct Caso {
        const char* cuenta;
        const char* puc; // "" none
        // 'S' when the PUC account comes from an ancestor. It is 'N' both for an account's own and
        // for none at all.
        const char* heredada;
        const char* clase;
        // Where the class came from: 'C' the account itself, 'A' an ancestor, 'T' its account
        // type.
        const char* origen;
    };
    const Caso casos[] = {
        {"R", "P1", "N", "I", "C"},        {"R1", "P1", "S", "I", "A"},     {"R11", "P2", "N", "F", "C"},
        {"R111", "P2", "S", "F", "A"},     {"T0004", "", "N", "E", "T"},   {"T0003", "", "N", "N", "T"},
        {"T0010", "", "N", "I", "T"},      {"T0013", "", "N", "F", "T"},   {"T0018", "", "N", "F", "T"},
        {"T0002", "", "N", "O", "T"},      {"T0009", "", "N", "O", "T"},
    };
    for (const Caso& c : casos) {
        QString puc, heredada, clase, origen;
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT p.idf_cuenta_puc, p.heredada, f.clase_fde, f.origen FROM v_cuenta_puc p "
                                                 "JOIN v_clase_fde f ON f.id_cuenta_contable = p.id_cuenta_contable "
                                                 "WHERE p.id_cuenta_contable = ?"),
                                  {QString::fromLatin1(c.cuenta)}, {puc, heredada, clase, origen}),
                  0)
            << c.cuenta;
        // A null text from the database equals the "" of the table, because QString compares null
        // and empty as equal.
        EXPECT_EQ(puc, QString::fromLatin1(c.puc)) << c.cuenta;
        EXPECT_EQ(heredada, QString::fromLatin1(c.heredada)) << c.cuenta;
        EXPECT_EQ(clase, QString::fromLatin1(c.clase)) << c.cuenta;
        EXPECT_EQ(origen, QString::fromLatin1(c.origen)) << c.cuenta;
    }
    // Every account of the company once in each view.
    std::int64_t cuentas = 0, en_puc = 0, en_fde = 0;
    // The three counts come from one statement and cover the demo's accounts as well as those
    // added here, so an account that a view leaves out shows as a difference.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT (SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ?), "
                                             "(SELECT COUNT(DISTINCT id_cuenta_contable) FROM v_cuenta_puc WHERE idf_empresa = ?), "
                                             "(SELECT COUNT(*) FROM v_clase_fde WHERE idf_empresa = ?) FROM rdb$database"),
                              {empresa, empresa, empresa}, {cuentas, en_puc, en_fde}),
              0);
    EXPECT_EQ(en_puc, cuentas);
    EXPECT_EQ(en_fde, cuentas);
    // The column takes only known classes; the refusal comes back as -1. The failed update is
    // undone by itself and the transaction stays usable until the rollback.
    EXPECT_EQ(tr->execute(QStringLiteral("UPDATE cuentas_contables SET clase_fde = 'X' WHERE id_cuenta_contable = 'R'")), -1);
    tr->rollback();
}

// Open charges after full, partial, foreign-currency and over-applications, at two dates, by
// the applications' own dates; voided credits apply nothing, voided charges and the other
// side's charges are not listed; a charge without a due date falls due after its party's days.
TEST_F(EsquemaDeReportes, OpenChargesFollowTheirApplications)
{
    // A payable charge, a payable credit and a receivable charge. The third serves to show that
    // the two sides are kept apart.
    tipo(QStringLiteral("FP"), QStringLiteral("P"), QStringLiteral("A"));
    tipo(QStringLiteral("PP"), QStringLiteral("P"), QStringLiteral("B"));
    tipo(QStringLiteral("FC"), QStringLiteral("C"), QStringLiteral("A"));
    const QString nit = QStringLiteral("576937-K"), otro = QStringLiteral("1234567-1");
    // The demo may already have a party with this NIT, so MERGE updates it or adds it. `nit` ends
    // with no credit days and `otro` with 30, whatever the demo gave them. `dias` is bound twice,
    // once for each branch.
    for (const auto& [n, dias] : {std::pair{nit, rt::Value()}, {otro, rt::Value(std::int16_t(30))}})
        ejecutar(QStringLiteral("MERGE INTO clientes_y_proveedores c USING rdb$database ON c.idf_empresa = ? AND c.nit = ? "
                                "WHEN MATCHED THEN UPDATE SET dias_de_credito = ? WHEN NOT MATCHED THEN INSERT (id_cliente_proveedor, "
                                "idf_empresa, nit, nombre, tipo, dias_de_credito) VALUES (?, ?, ?, ?, 'P', ?)"),
                 {empresa, n, dias, QStringLiteral("prueba ") + n, empresa, n, QStringLiteral("Tercero ") + n, dias});
    // Charges get one letter and their credits the same letter after "p". This naming matters: the
    // count on the customers' side below picks out the charges by the length of their id.
    documento(QStringLiteral("A"), QStringLiteral("FP"), 1, nit, "1000.00");
    documento(QStringLiteral("B"), QStringLiteral("FP"), 1, nit, "1000.00");
    documento(QStringLiteral("C"), QStringLiteral("FP"), 1, nit, "500.00");
    // Worth 100 dollars at 7.80. Its credit pD is 390 quetzales, so the application is converted
    // before it lowers the balance.
    documento(QStringLiteral("D"), QStringLiteral("FP"), 1, nit, "100.00", QStringLiteral("USD"), "7.80");
    documento(QStringLiteral("E"), QStringLiteral("FP"), 1, nit, "300.00");
    // Dated the 25th, so it must be missing from the balances of the 10th and present in those of
    // the 31st.
    documento(QStringLiteral("F"), QStringLiteral("FP"), 25, nit, "80.00");
    documento(QStringLiteral("V"), QStringLiteral("FC"), 1, nit, "999.00");
    documento(QStringLiteral("pA"), QStringLiteral("PP"), 5, nit, "1000.00");
    documento(QStringLiteral("pB"), QStringLiteral("PP"), 20, nit, "400.00");
    documento(QStringLiteral("pC"), QStringLiteral("PP"), 5, nit, "700.00");
    documento(QStringLiteral("pD"), QStringLiteral("PP"), 5, nit, "390.00");
    // A voided credit, by its state 'N'. Its application is written all the same further down and
    // must leave E owing the full 300.00.
    documento(QStringLiteral("pE"), QStringLiteral("PP"), 5, nit, "300.00", QStringLiteral("GTQ"), "1", "N");
    aplicar(QStringLiteral("pA"), QStringLiteral("A"), "1000.00");
    aplicar(QStringLiteral("pB"), QStringLiteral("B"), "400.00");
    // 700 applied to a charge of 500 leaves -200, hence the 'S' that marks it as confirmed.
    aplicar(QStringLiteral("pC"), QStringLiteral("C"), "700.00", "S");
    aplicar(QStringLiteral("pD"), QStringLiteral("D"), "390.00");
    aplicar(QStringLiteral("pE"), QStringLiteral("E"), "300.00");
    // Two payments of one charge, the second applied after the 10th although paid on the 5th.
    documento(QStringLiteral("G"), QStringLiteral("FP"), 1, otro, "1000.00");
    documento(QStringLiteral("pG1"), QStringLiteral("PP"), 5, otro, "250.00");
    documento(QStringLiteral("pG2"), QStringLiteral("PP"), 5, otro, "250.00");
    aplicar(QStringLiteral("pG1"), QStringLiteral("G"), "250.00");
    // The application's own date counts, not that of its payment: on the 10th G has 250 applied
    // and owes 750, and on the 31st it has 500 applied and owes 500.
    aplicar(QStringLiteral("pG2"), QStringLiteral("G"), "250.00", "N", QDate(ano, 3, 28));
    // A voided charge, which must not be listed even though nothing was applied to it.
    documento(QStringLiteral("H"), QStringLiteral("FP"), 1, nit, "700.00", QStringLiteral("GTQ"), "1", "N");
    // Confirmed as an over-application though it leaves the charge above zero.
    documento(QStringLiteral("I"), QStringLiteral("FP"), 1, otro, "400.00");
    documento(QStringLiteral("pI"), QStringLiteral("PP"), 5, otro, "100.00");
    aplicar(QStringLiteral("pI"), QStringLiteral("I"), "100.00", "S");
    // Paid exactly: in dollars by quetzales, and in two parts.
    documento(QStringLiteral("J"), QStringLiteral("FP"), 1, nit, "200.00", QStringLiteral("USD"), "7.80");
    documento(QStringLiteral("pJ"), QStringLiteral("PP"), 5, nit, "1560.00");
    aplicar(QStringLiteral("pJ"), QStringLiteral("J"), "1560.00");
    documento(QStringLiteral("K"), QStringLiteral("FP"), 1, nit, "600.00");
    documento(QStringLiteral("pK1"), QStringLiteral("PP"), 5, nit, "300.00");
    documento(QStringLiteral("pK2"), QStringLiteral("PP"), 5, nit, "300.00");
    aplicar(QStringLiteral("pK1"), QStringLiteral("K"), "300.00");
    aplicar(QStringLiteral("pK2"), QStringLiteral("K"), "300.00");
    // A due date on the document itself wins over the party's credit days. Without this update B
    // would fall due on the 1st, like the other charges of that party.
    ejecutar(QStringLiteral("UPDATE documentos_contables SET fecha_de_vencimiento = ? WHERE id_documento_contable = 'B'"),
             {QDate(ano, 3, 15)});

    // What the application left out came from its credit: date, period, value in the charge's currency.
    QDate fecha;
    QString periodo_aplicacion;
    Decimal base;
    // Read before the balances, because these are the values they are computed from; a wrong
    // conversion or date shows here first.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT fecha, idf_periodo_mensual, valor_base FROM aplicaciones_de_documentos "
                                             "WHERE idf_documento_contable = 'pD'"),
                              {}, {fecha, periodo_aplicacion, base}),
              0);
    EXPECT_EQ(fecha, QDate(ano, 3, 5));
    EXPECT_EQ(periodo_aplicacion, periodo(3));
    EXPECT_EQ(base, d("50.00")) << "390 quetzales at 7.80 per dollar";

    // By this date all the applications made above have taken effect.
    const auto a_fin_de_mes = saldos(QStringLiteral("P"), QDate(ano, 3, 31));
    struct Caso {
        const char* cargo;
        const char* aplicado; // nullptr: not listed, paid in full
        const char* saldo;
        const char* sobre;
        // The charges of `otro` are dated 1 March and its 30 days lead to the 31st; those of `nit`
        // have no days and fall due on their own date.
        int vence; // day of March
    };
    for (const Caso& c : {Caso{"A", nullptr, nullptr, nullptr, 0}, Caso{"B", "400.00", "600.00", "N", 15},
                          Caso{"C", "700.00", "-200.00", "S", 1}, Caso{"D", "50.00", "50.00", "N", 1}, Caso{"E", "0", "300.00", "N", 1},
                          Caso{"F", "0", "80.00", "N", 25}, Caso{"G", "500.00", "500.00", "N", 31}, Caso{"H", nullptr, nullptr, nullptr, 0},
                          Caso{"I", "100.00", "300.00", "S", 31}, Caso{"J", nullptr, nullptr, nullptr, 0},
                          Caso{"K", nullptr, nullptr, nullptr, 0}, Caso{"V", nullptr, nullptr, nullptr, 0}}) {
        // Looks the charge up without inserting it, so that a missing document can be told from
        // one with a zero balance.
        const auto s = a_fin_de_mes.constFind(QString::fromLatin1(c.cargo));
        if (!c.aplicado) {
            EXPECT_EQ(s, a_fin_de_mes.constEnd()) << c.cargo;
            continue;
        }
        ASSERT_NE(s, a_fin_de_mes.constEnd()) << c.cargo;
        EXPECT_EQ(s->aplicado, d(c.aplicado)) << c.cargo;
        EXPECT_EQ(s->saldo, d(c.saldo)) << c.cargo;
        EXPECT_EQ(s->sobreaplicado, QString::fromLatin1(c.sobre)) << c.cargo;
        EXPECT_EQ(s->vence, QDate(ano, 3, c.vence)) << c.cargo;
    }
    // Before the partial payment, the second payment's application and the late charge.
    const auto antes = saldos(QStringLiteral("P"), QDate(ano, 3, 10));
    // Its credit is dated the 20th, so on the 10th the full 1000.00 is still owed.
    EXPECT_EQ(antes.value(QStringLiteral("B")).saldo, d("1000.00"));
    EXPECT_EQ(antes.value(QStringLiteral("G")).aplicado, d("250.00"));
    EXPECT_EQ(antes.value(QStringLiteral("G")).saldo, d("750.00"));
    EXPECT_FALSE(antes.contains(QStringLiteral("F")));
    // Paid in full on the 5th, so it has already left the list, while B and G are still on it.
    EXPECT_FALSE(antes.contains(QStringLiteral("A")));
    // The customers' side.
    const auto clientes = saldos(QStringLiteral("C"), QDate(ano, 3, 31));
    // The demo's own receivables are open too; of the charges written here only V is.
    EXPECT_EQ(std::count_if(clientes.keyBegin(), clientes.keyEnd(), [](const QString& k) { return k.size() == 1; }), 1);
    EXPECT_EQ(clientes.value(QStringLiteral("V")).saldo, d("999.00"));

    // The view holds every charge, paid or not, with the same balances.
    Decimal saldo_b, saldo_a;
    // A is paid in full, and the view still returns it with 0.00, where the procedure leaves it
    // out.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT (SELECT saldo FROM v_saldos_cxx WHERE id_documento_base = 'B'), "
                                             "(SELECT saldo FROM v_saldos_cxx WHERE id_documento_base = 'A') FROM rdb$database"),
                              {}, {saldo_b, saldo_a}),
              0);
    EXPECT_EQ(saldo_b, d("600.00"));
    EXPECT_EQ(saldo_a, d("0.00"));

    // The amounts kept on the documents follow every change of an application.
    const auto aplicado = [&](const char* doc) {
        Decimal m;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT monto_aplicado_cxp FROM documentos_contables WHERE id_documento_contable = ?"),
                                  {QString::fromLatin1(doc)}, {m}),
                  0);
        return m;
    };
    EXPECT_EQ(aplicado("B"), d("400.00"));
    EXPECT_EQ(aplicado("pB"), d("400.00"));
    EXPECT_EQ(aplicado("D"), d("50.00"));
    EXPECT_EQ(aplicado("pD"), d("390.00"));
    // Changes the amount in both currencies together. The kept amounts are not touched here, so
    // the new 250.00 on B can only come from the database's reaction to the update.
    ejecutar(QStringLiteral("UPDATE aplicaciones_de_documentos SET valor = 250, valor_base = 250 WHERE idf_documento_contable = 'pB'"));
    EXPECT_EQ(aplicado("B"), d("250.00"));
    // With its only application gone, the kept amount goes back to zero on the charge and on the
    // credit.
    ejecutar(QStringLiteral("DELETE FROM aplicaciones_de_documentos WHERE idf_documento_contable = 'pB'"));
    EXPECT_EQ(aplicado("B"), d("0.00"));
    EXPECT_EQ(aplicado("pB"), d("0.00"));

    // Both documents belong to the application's company, and none applies to itself.
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('OTRA', 'Otra', 'CF')"));
    // The application names OTRA while both documents belong to the demo company. The message is
    // checked as well, so that a refusal for another reason does not pass.
    EXPECT_EQ(tr->execute(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                                         "idf_documento_contable, idf_documento_aplicado, valor) VALUES ('x', 'OTRA', 'pB', 'B', 1)")),
              -1);
    EXPECT_TRUE(tr->sql_err_text().contains(QStringLiteral("misma empresa"))) << tr->sql_err_text().toStdString();
    // Both keys name B, in the right company, so what remains to be refused is a document applied
    // to itself.
    EXPECT_EQ(tr->execute(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                                         "idf_documento_contable, idf_documento_aplicado, valor) VALUES ('y', ?, 'B', 'B', 1)"),
                          {empresa}),
              -1);
    tr->rollback();
}

// Documents, lines and applications name an existing company, go with it when it is deleted
// (lines and applications on another company's documents too), and keep its key from changing;
// a company found once in a transaction is looked for again once deleted.
TEST_F(EsquemaDeReportes, DocumentsLinesAndApplicationsBelongToAnExistingCompany)
{
    // One type and one document of the demo company, A, on which a line of another company is
    // placed later.
    tipo(QStringLiteral("FP"), QStringLiteral("P"), QStringLiteral("A"));
    documento(QStringLiteral("A"), QStringLiteral("FP"), 1, QStringLiteral("CF"), "10.00");
    QString cuenta;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT FIRST 1 id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ?"), {empresa},
                              {cuenta}),
              0);
    // These helpers return the result code instead of asserting, because some of the calls are
    // meant to be refused and others to succeed.
    const auto documento_de = [&](const QString& id, const QString& de) {
        return tr->execute(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                          "secuencia_mes_fiscal, idf_tipo_de_documento, fecha) VALUES (?, ?, ?, ?, 'FP', ?)"),
                           {id, de, periodo(3), 900000 + ++documentos, QDate(ano, 3, 2)});
    };
    // on this company's document A
    const auto linea_de = [&](const QString& id, const QString& de) {
        return tr->execute(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                          "linea, idf_cuenta_contable, debe) VALUES (?, 'A', ?, 1, ?, 1)"),
                           {id, de, cuenta});
    };
    const auto aplicacion_de = [&](const QString& id, const QString& de, const QString& credito, const QString& cargo) {
        return tr->execute(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                                          "idf_documento_contable, idf_documento_aplicado, valor) VALUES (?, ?, ?, ?, 1)"),
                           {id, de, credito, cargo});
    };
    // The table name goes into the text, since it cannot be a parameter; the company's key is
    // bound as usual.
    const auto cuantas = [&](const char* tabla, const QString& de) {
        std::int64_t n = -1;
        EXPECT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idf_empresa = ?").arg(QLatin1String(tabla)), {de}, {n}), 0);
        return n;
    };

    const QString nadie = QStringLiteral("NADIE");
    for (const int rc : {documento_de(QStringLiteral("x"), nadie), linea_de(QStringLiteral("x"), nadie)}) {
        EXPECT_EQ(rc, -1);
        EXPECT_TRUE(tr->sql_err_text().contains(QStringLiteral("empresa que no existe"))) << tr->sql_err_text().toStdString();
    }
    // ROWS 1 limits the update to a single line of the demo. It shows that the company is checked
    // when a row is changed, and not only when it is inserted.
    EXPECT_EQ(tr->execute(QStringLiteral("UPDATE detalles_de_documentos SET idf_empresa = 'NADIE' WHERE idf_empresa = ? ROWS 1"), {empresa}),
              -1);
    EXPECT_TRUE(tr->sql_err_text().contains(QStringLiteral("empresa que no existe"))) << tr->sql_err_text().toStdString();

    // A company's documents and application, and a line of it on this company's document A.
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('OTRA', 'Otra', 'CF')"));
    const QString otra = QStringLiteral("OTRA");
    // Two documents are needed because no document may be applied to itself. The four inserts also
    // make the transaction look OTRA up and find it, which the checks after the deletion depend
    // on.
    ASSERT_EQ(documento_de(QStringLiteral("o1"), otra), 0) << tr->sql_err_text().toStdString();
    ASSERT_EQ(documento_de(QStringLiteral("o2"), otra), 0) << tr->sql_err_text().toStdString();
    ASSERT_EQ(aplicacion_de(QStringLiteral("o1>o2"), otra, QStringLiteral("o1"), QStringLiteral("o2")), 0) << tr->sql_err_text().toStdString();
    // The line belongs to OTRA but hangs from document A of the demo company, so deleting OTRA's
    // documents alone would leave it behind.
    ASSERT_EQ(linea_de(QStringLiteral("o1"), otra), 0) << tr->sql_err_text().toStdString();
    // Refused because OTRA now has rows that carry its key. NUEVA, below, has none and may change.
    EXPECT_EQ(tr->execute(QStringLiteral("UPDATE empresas SET id_empresa = 'OTRA2' WHERE id_empresa = 'OTRA'")), -1);
    EXPECT_TRUE(tr->sql_err_text().contains(QStringLiteral("No se puede cambiar la llave"))) << tr->sql_err_text().toStdString();

    ejecutar(QStringLiteral("DELETE FROM empresas WHERE id_empresa = 'OTRA'"));
    // One statement deleted the company, and the three tables are counted by its key, so the line
    // on document A is covered too.
    for (const char* tabla : {"documentos_contables", "detalles_de_documentos", "aplicaciones_de_documentos"})
        EXPECT_EQ(cuantas(tabla, otra), 0) << tabla;
    // Document A belongs to the demo company and must survive, though one of its lines went with
    // OTRA.
    std::int64_t propio = 0;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM documentos_contables WHERE id_documento_contable = 'A'"), {}, {propio}),
              0);
    EXPECT_EQ(propio, 1);
    // Found in this transaction before it was deleted, and not taken for existing since.
    EXPECT_EQ(documento_de(QStringLiteral("o3"), otra), -1);
    EXPECT_EQ(linea_de(QStringLiteral("o3"), otra), -1);

    // Without rows its key may change, and rows follow the new key.
    ejecutar(QStringLiteral("INSERT INTO empresas (id_empresa, nombre, nit) VALUES ('NUEVA', 'Nueva', 'CF')"));
    ejecutar(QStringLiteral("UPDATE empresas SET id_empresa = 'NUEVA2' WHERE id_empresa = 'NUEVA'"));
    // The old key must be refused and the new one accepted, both within the transaction that made
    // the change.
    EXPECT_EQ(documento_de(QStringLiteral("n1"), QStringLiteral("NUEVA")), -1);
    EXPECT_EQ(documento_de(QStringLiteral("n1"), QStringLiteral("NUEVA2")), 0) << tr->sql_err_text().toStdString();
    tr->rollback();
}

// The amounts applied by active credits kept on each charge follow every change that moves
// them, and the open charges read from them are those their applications give, at dates
// before, between and after the applications; so are the credits' amounts not applied.
TEST_F(EsquemaDeReportes, KeptAppliedAmountsFollowEveryChange)
{
    // Two charges, X of 1000 and Y of 500, and five credits. q2 is applied later than its own
    // date, q3 carries the confirmation mark, q4 is voided with an application, and q5 is voided
    // and applied to nothing yet.
    tipo(QStringLiteral("FP"), QStringLiteral("P"), QStringLiteral("A"));
    tipo(QStringLiteral("PP"), QStringLiteral("P"), QStringLiteral("B"));
    const QString nit = QStringLiteral("576937-K");
    documento(QStringLiteral("X"), QStringLiteral("FP"), 1, nit, "1000.00");
    documento(QStringLiteral("Y"), QStringLiteral("FP"), 1, nit, "500.00");
    documento(QStringLiteral("q1"), QStringLiteral("PP"), 5, nit, "400.00");
    documento(QStringLiteral("q2"), QStringLiteral("PP"), 5, nit, "600.00");
    documento(QStringLiteral("q3"), QStringLiteral("PP"), 6, nit, "200.00");
    documento(QStringLiteral("q4"), QStringLiteral("PP"), 7, nit, "100.00", QStringLiteral("GTQ"), "1", "N");
    documento(QStringLiteral("q5"), QStringLiteral("PP"), 8, nit, "50.00", QStringLiteral("GTQ"), "1", "N");
    aplicar(QStringLiteral("q1"), QStringLiteral("X"), "400.00");
    aplicar(QStringLiteral("q2"), QStringLiteral("X"), "600.00", "N", QDate(ano, 3, 28));
    aplicar(QStringLiteral("q3"), QStringLiteral("Y"), "200.00", "S");
    aplicar(QStringLiteral("q4"), QStringLiteral("Y"), "100.00");

    // What the active credits applied up to the date, read from the applications themselves.
    const auto segun_aplicaciones = [&](const QDate& fecha) {
        QStringList out;
        rt::Statement s(*tr, QStringLiteral(
            "SELECT d.id_documento_contable, COALESCE(ap.aplicado, 0), d.valor - COALESCE(ap.aplicado, 0), "
            "       IIF(d.valor - COALESCE(ap.aplicado, 0) < 0 OR COALESCE(ap.marcadas, 0) > 0, 'S', 'N') "
            "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
            "LEFT JOIN (SELECT a.idf_documento_aplicado, SUM(a.valor_base) AS aplicado, COUNT(NULLIF(a.sobreaplicacion, 'N')) AS marcadas "
            "           FROM aplicaciones_de_documentos a JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_contable "
            "           WHERE a.fecha <= ? AND c.estado_del_documento = 'A' GROUP BY a.idf_documento_aplicado) ap "
            "  ON ap.idf_documento_aplicado = d.id_documento_contable "
            "WHERE d.idf_empresa = ? AND d.fecha <= ? AND d.estado_del_documento = 'A' AND t.lado_cxx = 'P' AND t.efecto_cxx = 'A' "
            "  AND d.valor - COALESCE(ap.aplicado, 0) <> 0 "
            // a credit with what it has not applied to active charges of the date, in the company's favour
            "UNION ALL "
            "SELECT d.id_documento_contable, -COALESCE(ap.aplicado, 0), COALESCE(ap.aplicado, 0) - d.valor, 'N' "
            "FROM documentos_contables d JOIN tipos_de_documento t ON t.id_tipo_de_documento = d.idf_tipo_de_documento "
            "LEFT JOIN (SELECT a.idf_documento_contable, SUM(a.valor) AS aplicado FROM aplicaciones_de_documentos a "
            "           JOIN documentos_contables g ON g.id_documento_contable = a.idf_documento_aplicado "
            "           WHERE a.fecha <= ? AND g.fecha <= ? AND g.estado_del_documento = 'A' GROUP BY a.idf_documento_contable) ap "
            "  ON ap.idf_documento_contable = d.id_documento_contable "
            "WHERE d.idf_empresa = ? AND d.fecha <= ? AND d.estado_del_documento = 'A' AND t.lado_cxx = 'P' AND t.efecto_cxx = 'B' "
            "  AND d.valor - COALESCE(ap.aplicado, 0) <> 0"));
        // The seven values follow the question marks: the application date, company and charge
        // date of the first half, then the application date, the charge's date, the company and
        // the credit's date of the second.
        EXPECT_EQ(s.open({fecha, empresa, fecha, fecha, fecha, empresa, fecha}), 0) << tr->sql_err_text().toStdString();
        QList<rt::Value> f;
        while (s.fetch(f) == 0)
            out << QStringList{f[0].to_string(), f[1].to_string(), f[2].to_string(), f[3].to_string()}.join(u' ');
        // Neither the UNION nor the hash behind `leidos` has a fixed order, so both lists are
        // sorted before they are compared.
        out.sort();
        return out;
    };
    // The same list from pr_saldos_cxx, written in the same form, so that a difference shows the
    // document and its amounts.
    const auto leidos = [&](const QDate& fecha) {
        QStringList out;
        const auto s = saldos(QStringLiteral("P"), fecha);
        for (auto i = s.begin(); i != s.end(); ++i)
            out << QStringList{i.key(), i->aplicado.to_string(), i->saldo.to_string(), i->sobreaplicado}.join(u' ');
        out.sort();
        return out;
    };

    // Each step works on what the earlier ones left, so their order matters. Once q4 is active and
    // q1 is moved to Y, Y has 200 + 100 + 400 = 700 applied on 10 March and stands at -200. Adding
    // 300 days to q3's 6 March gives 31 December, one of the dates checked. The empty first entry
    // checks the starting state.
    const char* const pasos[] = {
        "",
        "UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = 'q1'",
        "UPDATE documentos_contables SET estado_del_documento = 'A' WHERE id_documento_contable = 'q1'",
        "UPDATE documentos_contables SET estado_del_documento = 'A' WHERE id_documento_contable = 'q4'",
        "UPDATE aplicaciones_de_documentos SET idf_documento_aplicado = 'Y' WHERE idf_documento_contable = 'q1'",
        "UPDATE aplicaciones_de_documentos SET fecha = fecha + 300 WHERE idf_documento_contable = 'q3'",
        "UPDATE aplicaciones_de_documentos SET sobreaplicacion = 'N' WHERE idf_documento_contable = 'q3'",
        "UPDATE aplicaciones_de_documentos SET valor = 150, valor_base = 150 WHERE idf_documento_contable = 'q2'",
        "DELETE FROM aplicaciones_de_documentos WHERE idf_documento_contable = 'q2'",
        "DELETE FROM documentos_contables WHERE id_documento_contable = 'q1'",
        "INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, idf_documento_contable, "
        "idf_documento_aplicado, valor) SELECT 'q5>X', idf_empresa, 'q5', 'X', 50 FROM documentos_contables WHERE id_documento_contable = 'q5'",
        "UPDATE documentos_contables SET estado_del_documento = 'A' WHERE id_documento_contable = 'q5'",
    };
    for (const char* paso : pasos) {
        SCOPED_TRACE(paso);
        if (*paso)
            ejecutar(QString::fromLatin1(paso));
        // Looks at the kept amounts themselves, while the loop below looks at the balances read
        // through them.
        EXPECT_EQ(aplicado_activo_errado(*tr), 0);
        // Before the applications, between them, after them, at the end of the year and in the
        // year after. A change that is right for today's balance may still be wrong at an earlier
        // date, so each step is checked at all five.
        for (const QDate& fecha : {QDate(ano, 3, 4), QDate(ano, 3, 10), QDate(ano, 3, 31), QDate(ano, 12, 31), QDate(ano + 1, 6, 30)})
            EXPECT_EQ(leidos(fecha), segun_aplicaciones(fecha)) << fecha.toString(Qt::ISODate).toStdString();
    }
    tr->rollback();
}

// The periods' sums follow every write of the lines and of their documents, also when they are
// folded, and a folding that meets another one under way leaves its rows pending, not lost.
TEST_F(EsquemaDeReportes, PeriodsSumsFollowEveryWriteAndEveryFolding)
{
    QString c1, c2, origen, sucursal;
    // The smallest and the largest id give two different accounts without depending on the demo's
    // chart.
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT MIN(id_cuenta_contable), MAX(id_cuenta_contable) FROM cuentas_contables "
                                             "WHERE idf_empresa = ?"),
                              {empresa}, {c1, c2}),
              0);
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT MIN(id_origen_de_documento) FROM origenes_de_documentos WHERE idf_empresa = ?"),
                              {empresa}, {origen}),
              0);
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT MIN(id_sucursal) FROM sucursales WHERE idf_empresa = ?"), {empresa}, {sucursal}), 0);
    ASSERT_FALSE(sucursal.isEmpty());
    tipo(QStringLiteral("FV"), QStringLiteral("C"), QStringLiteral("A"));
    tipo(QStringLiteral("FP"), QStringLiteral("P"), QStringLiteral("A"));
    documento(QStringLiteral("A"), QStringLiteral("FV"), 2, QStringLiteral("576937-K"), "300.00");
    documento(QStringLiteral("B"), QStringLiteral("FV"), 3, QStringLiteral("576937-K"), "80.00");
    const auto linea = [&](const QString& id, const QString& doc, const QString& cuenta, const char* debe, const char* haber) {
        ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, 1, ?, ?, ?)"),
                 {id, doc, empresa, cuenta, d(debe), d(haber)});
    };
    // A and B use the same accounts, type and period, so their four lines add up to two groups of
    // sums. Taking one document away must lower a group and not remove it.
    linea(QStringLiteral("A1"), QStringLiteral("A"), c1, "300.00", "0");
    linea(QStringLiteral("A2"), QStringLiteral("A"), c2, "0", "300.00");
    linea(QStringLiteral("B1"), QStringLiteral("B"), c1, "80.00", "0");
    linea(QStringLiteral("B2"), QStringLiteral("B"), c2, "0", "80.00");
    // Built beforehand because the steps are plain SQL text without parameters. This one moves B
    // from March to April, so its sums have to leave one month and enter the other.
    const QString fuera = QStringLiteral("UPDATE documentos_contables SET idf_periodo_mensual = '%1' WHERE id_documento_contable = 'B'")
                              .arg(periodo(4));
    const QString con_origen =
        QStringLiteral("UPDATE documentos_contables SET idf_origen_de_documento = '%1' WHERE id_documento_contable = 'B'").arg(origen);
    const QString otra_cuenta =
        QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = '%1' WHERE id_detalle_de_documento = 'A1'").arg(c2);
    // The steps build on each other. One line is changed while its document is voided, when it
    // must not count, and the document is then made active again, when the new value must. The
    // three foldings are placed after writes of different kinds and at the end, so that later
    // steps also act on sums already folded.
    const QString pasos[] = {
        {},
        QStringLiteral("UPDATE detalles_de_documentos SET debe = 310 WHERE id_detalle_de_documento = 'A1'"),
        otra_cuenta,
        QStringLiteral("UPDATE detalles_de_documentos SET idf_documento_contable = 'B' WHERE id_detalle_de_documento = 'A2'"),
        QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N' WHERE id_documento_contable = 'A'"),
        QStringLiteral("UPDATE detalles_de_documentos SET haber = 1 WHERE id_detalle_de_documento = 'A1'"),
        QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'A' WHERE id_documento_contable = 'A'"),
        QStringLiteral("EXECUTE PROCEDURE pr_juntar_movimientos_empresa ('%1')").arg(empresa),
        fuera,
        con_origen,
        QStringLiteral("UPDATE documentos_contables SET idf_sucursal = '%1' WHERE id_documento_contable = 'B'").arg(sucursal),
        QStringLiteral("UPDATE documentos_contables SET idf_tipo_de_documento = 'FP' WHERE id_documento_contable = 'B'"),
        QStringLiteral("DELETE FROM detalles_de_documentos WHERE id_detalle_de_documento = 'B1'"),
        QStringLiteral("EXECUTE PROCEDURE pr_juntar_movimientos_empresa ('%1')").arg(empresa),
        QStringLiteral("DELETE FROM documentos_contables WHERE id_documento_contable = 'B'"),
        QStringLiteral("DELETE FROM documentos_contables WHERE id_documento_contable = 'A'"),
        QStringLiteral("EXECUTE PROCEDURE pr_juntar_movimientos_empresa ('%1')").arg(empresa),
    };
    // The month's rows are those of the accounts (by origin, branch and type) that still have
    // lines: none for one whose lines all went, as reading the lines gave.
    const std::int64_t marzo = numero_de(*tr, QStringLiteral("SELECT orden FROM v_periodos_ordenados WHERE id_periodo_mensual = ?"),
                                         {periodo(3)});
    // The range goes from the place before March to March itself, and its result is compared with
    // March's groups alone, so the lower end has to be excluded.
    const auto filas_de_marzo = [&] {
        return numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM pr_movimientos_de_periodos(?, ?, ?)"), {empresa, marzo - 1, marzo});
    };
    // The groups are found by reading the active documents' lines. DISTINCT treats nulls as equal,
    // so lines without origin or branch fall into one group.
    const auto grupos_de_marzo = [&] {
        return numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT dd.idf_cuenta_contable, d.idf_origen_de_documento, "
                                             "d.idf_sucursal, d.idf_tipo_de_documento FROM documentos_contables d "
                                             "JOIN detalles_de_documentos dd ON dd.idf_documento_contable = d.id_documento_contable "
                                             "WHERE d.idf_periodo_mensual = ? AND d.estado_del_documento = 'A' "
                                             "AND dd.idf_empresa = d.idf_empresa)"),
                         {periodo(3)});
    };
    for (const QString& paso : pasos) {
        SCOPED_TRACE(paso.toStdString());
        if (!paso.isEmpty())
            ejecutar(paso);
        // Both checks run after each step: the first compares the amounts, and the second finds a
        // row left behind for a group whose lines have all gone, which adds nothing and would not
        // show in the amounts.
        EXPECT_EQ(movimientos_errados(*tr), 0);
        EXPECT_EQ(filas_de_marzo(), grupos_de_marzo());
    }
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM movimientos_pendientes")), 0) << "all folded";
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados(?)"), {empresa}), 0);
    // The support check finds sums that no longer say what the lines add.
    ejecutar(QStringLiteral("UPDATE movimientos_de_periodos SET haber = haber + 1 WHERE rdb$db_key = "
                            "(SELECT FIRST 1 rdb$db_key FROM movimientos_de_periodos WHERE idf_periodo_mensual = ?)"),
             {periodo(3)});
    // If no row had been changed, the check below would be testing nothing.
    ASSERT_EQ(tr->sql_n_rows(), 1);
    EXPECT_EQ(numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM pr_saldos_guardados_errados(?)"), {empresa}), 1);
}

// A second station folds the same month and has not committed yet: this one gives up on it at
// once (it would wait for ever here, the other being this thread) and leaves the rows pending;
// once the other commits, the sums are what the lines add and nothing is counted twice.
TEST_F(EsquemaDeReportes, AFoldingThatMeetsAnotherLeavesItsRowsPending)
{
    QString cuenta;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT MIN(id_cuenta_contable) FROM cuentas_contables WHERE idf_empresa = ?"), {empresa},
                              {cuenta}),
              0);
    tipo(QStringLiteral("FV"), QStringLiteral("C"), QStringLiteral("A"));
    // Two documents with one line each, all in March, so that the month has two pending rows.
    for (const char* id : {"A", "B"}) {
        documento(QString::fromLatin1(id), QStringLiteral("FV"), 2, QStringLiteral("576937-K"), "10.00");
        ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, 1, ?, 10, 0)"),
                 {QString::fromLatin1(id) + u'1', QString::fromLatin1(id), empresa, cuenta});
    }
    // Committed so that the second connection can see the rows and fold them.
    ASSERT_EQ(tr->commit(), 0);
    const auto pendientes = [&] {
        return numero_de(*tr, QStringLiteral("SELECT COUNT(*) FROM movimientos_pendientes WHERE idf_periodo_mensual = ?"), {periodo(3)});
    };
    // One pending row for each line written, and none from the demo. The counts after the folding
    // are read against this 2.
    ASSERT_EQ(pendientes(), 2);

    auto otra = db.connect();
    ASSERT_TRUE(otra);
    // Folds March and stays uncommitted, so it holds the rows while the first connection tries the
    // same.
    ASSERT_EQ(otra->execute(QStringLiteral("EXECUTE PROCEDURE pr_juntar_movimientos (?)"), {periodo(3)}), 0) << otra->sql_err_text().toStdString();
    qz::f_juntar_movimientos(*tr, empresa);
    ASSERT_EQ(tr->commit(), 0);
    // The other station's changes are not committed, so this connection still sees both rows
    // pending. Were they missing, this folding would have taken rows that belong to the other one.
    EXPECT_EQ(pendientes(), 2) << "the other station's folding holds them";
    // The sums are right with the rows still pending, so readers get the stored sums and the
    // pending rows together.
    EXPECT_EQ(movimientos_errados(*tr), 0);

    ASSERT_EQ(otra->commit(), 0);
    // Ends the transaction in which this connection last read, so that the reads below run in a
    // new one that sees the other station's commit.
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_EQ(pendientes(), 0);
    EXPECT_EQ(movimientos_errados(*tr), 0);
    // With nothing pending, a further folding must leave the sums as they are; counting a row
    // twice would show here.
    qz::f_juntar_movimientos(*tr, empresa);
    ASSERT_EQ(tr->commit(), 0);
    EXPECT_EQ(movimientos_errados(*tr), 0) << "folding again adds nothing";
}

// Straight line at the group's rate, capped at cost minus residual (the last month takes the
// remainder), from the start month up to the disposal, nothing in the closing period; what
// accumulates is what each month adds.
TEST_F(EsquemaDeReportes, DepreciationNeverExceedsCostMinusResidual)
{
    // The four groups differ only in their yearly rate: 20, 10, 0 and 50 percent.
    ejecutar(QStringLiteral("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                            "porcentaje_de_depreciacion) VALUES ('G20', ?, 'G20', 'Veinte', 20)"),
             {empresa});
    ejecutar(QStringLiteral("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                            "porcentaje_de_depreciacion) VALUES ('G10', ?, 'G10', 'Diez', 10)"),
             {empresa});
    ejecutar(QStringLiteral("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                            "porcentaje_de_depreciacion) VALUES ('G0', ?, 'G0', 'Sin tasa', 0)"),
             {empresa});
    ejecutar(QStringLiteral("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                            "porcentaje_de_depreciacion) VALUES ('G50', ?, 'G50', 'Cincuenta', 50)"),
             {empresa});
    // Adds an asset whose code is also its id and description. A null `inicio` leaves the start to
    // the rule, the month after the purchase, and a null `baja` means that the asset is still in
    // use. `inicial` is what was accumulated before the books took it over.
    const auto activo = [&](const char* codigo, const char* grupo, const QDate& adquisicion, const char* costo, const char* residual,
                            const rt::Value& inicio, const rt::Value& baja, const char* inicial) {
        ejecutar(QStringLiteral("INSERT INTO activos_fijos (id_activo_fijo, idf_empresa, idf_grupo_de_activos_fijos, codigo, descripcion, "
                                "fecha_de_adquisicion, valor_de_adquisicion, valor_residual, fecha_inicio_depreciacion, fecha_de_baja, "
                                "depreciacion_acumulada_inicial) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(codigo), empresa, QString::fromLatin1(grupo), QString::fromLatin1(codigo), QString::fromLatin1(codigo),
                  adquisicion, d(costo), d(residual), inicio, baja, d(inicial)});
    };
    // 200 a month from January four years back: 10,950 is reached in July, with 150.
    activo("A", "G20", QDate(ano - 5, 12, 10), "12000.00", "1050.00", {}, {}, "0");
    // 10 a month from February, disposed of in May.
    activo("B", "G10", QDate(ano, 1, 5), "1200.00", "0", {}, QDate(ano, 5, 20), "0");
    // A rate of zero adds nothing, and the 300 it came with must still be shown as accumulated.
    activo("C", "G0", QDate(ano, 1, 5), "1000.00", "0", {}, {}, "300.00");
    // Taken over with 500 accumulated; 41.67 a month from March.
    activo("D", "G50", QDate(ano - 1, 6, 1), "1000.00", "0", QDate(ano, 3, 1), {}, "500.00");
    // Bought after the period asked for: not listed there.
    activo("E", "G10", QDate(ano, 6, 30), "100.00", "0", {}, {}, "0");

    struct Caso {
        const char* activo;
        int mes;
        const char* depreciacion;
        const char* acumulada;
    };
    // The months are picked where something changes: the first month, the one before it, the last
    // one with a remainder, the month after the disposal, and period 13, which adds nothing and
    // keeps the total.
    const Caso casos[] = {
        {"A", 1, "200.00", "9800.00"}, {"A", 6, "200.00", "10800.00"}, {"A", 7, "150.00", "10950.00"}, {"A", 8, "0.00", "10950.00"},
        {"B", 1, "0.00", "0.00"},      {"B", 2, "10.00", "10.00"},     {"B", 5, "10.00", "40.00"},     {"B", 6, "0.00", "40.00"},
        {"C", 4, "0.00", "300.00"},    {"D", 2, "0.00", "500.00"},     {"D", 3, "41.67", "541.67"},    {"D", 12, "41.67", "916.70"},
        {"D", 13, "0.00", "916.70"},   {"E", 6, "0.00", "0.00"},
    };
    for (const Caso& c : casos) {
        Decimal depreciacion, acumulada;
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT depreciacion, acumulada FROM pr_depreciacion(?, ?) WHERE idf_activo_fijo = ?"),
                                  {empresa, periodo(c.mes), QString::fromLatin1(c.activo)}, {depreciacion, acumulada}),
                  0)
            << c.activo << " " << c.mes << ": " << tr->sql_err_text().toStdString();
        EXPECT_EQ(depreciacion, d(c.depreciacion)) << c.activo << " " << c.mes;
        EXPECT_EQ(acumulada, d(c.acumulada)) << c.activo << " " << c.mes;
    }
    // E was bought on 30 June, so period 5 does not list it, while period 6 lists it with zero
    // because it starts in the month after.
    std::int64_t listados = -1;
    ASSERT_EQ(tr->select_into(QStringLiteral("SELECT COUNT(*) FROM pr_depreciacion(?, ?) WHERE idf_activo_fijo = 'E'"),
                              {empresa, periodo(5)}, {listados}),
              0);
    EXPECT_EQ(listados, 0);

    // Month after month: accumulated = previous + the month's, never above cost - residual.
    QHash<QString, Decimal> anterior;
    // The query has no filter by asset, so the demo's own assets are held to the same rules. The
    // periods have to run in order, as each is compared with the one before.
    for (int mes = 1; mes <= 13; ++mes) {
        rt::Statement s(*tr, QStringLiteral("SELECT idf_activo_fijo, depreciacion, acumulada, valor_de_adquisicion - valor_residual, "
                                            "valor_neto, valor_de_adquisicion FROM pr_depreciacion(?, ?)"));
        ASSERT_EQ(s.open({empresa, periodo(mes)}), 0);
        QList<rt::Value> f;
        while (s.fetch(f) == 0) {
            const Decimal dep = *f[1].to_decimal(), acu = *f[2].to_decimal(), tope = *f[3].to_decimal();
            EXPECT_LE(acu, tope) << f[0].to_string().toStdString() << " " << mes;
            EXPECT_GE(dep, Decimal(0));
            // The net value is cost less what is accumulated: A ends July at 12000 - 10950 = 1050,
            // its residual value.
            EXPECT_EQ(*f[4].to_decimal(), *f[5].to_decimal() - acu);
            // An asset has nothing to compare with the first time it is listed, as happens to E in
            // June.
            if (anterior.contains(f[0].to_string())) {
                EXPECT_EQ(acu, anterior.value(f[0].to_string()) + dep) << f[0].to_string().toStdString() << " " << mes;
            }
            anterior.insert(f[0].to_string(), acu);
        }
    }
    tr->rollback();
}

// The program's NIT check and the database's agree on every case.
TEST_F(EsquemaDeReportes, TheNitCheckIsTheSameInTheProgramAndInTheDatabase)
{
    struct Caso {
        const char* nit;
        bool valido;
    };
    // The check digit is a weighted sum modulo 11. For 576937 it is 7x2 + 3x3 + 9x4 + 6x5 + 7x6 +
    // 5x7 = 166, which leaves 1, and 11 - 1 = 10 is written K. For 1234567 the sum is 112, which
    // leaves 2, so the digit is 9. Blanks, line ends, lower case and a missing hyphen are
    // accepted, while a slash, or a check digit with nothing before it, is not.
    const Caso casos[] = {
        {"576937-K", true},  {"576937-k", true},  {"576937K", true},   {" 5769 37-K\r\n", true}, {"1234567-9", true},
        {"CF", true},        {"cf", true},        {"C F", true},       {"576937-1", false},       {"1234567-8", false},
        {"", false},         {"   ", false},      {"K", false},        {"9", false},              {"12A4567-9", false},
        {"1234567-X", false}, {"C/F", false},     {"0-0", true},       {"00", true},              {"1-9", true},
    };
    for (const Caso& c : casos) {
        const QString nit = QString::fromLatin1(c.nit);
        // Both sides are compared with the table and not with each other, so a mistake shared by
        // the two would still show.
        EXPECT_EQ(f_nit_valido(nit), c.valido) << '"' << c.nit << '"';
        QString en_base;
        // The text is bound as it stands, blanks and line ends included, so the database function
        // has to do its own cleaning.
        ASSERT_EQ(tr->select_into(QStringLiteral("SELECT fn_nit_valido(?) FROM rdb$database"), {nit}, {en_base}), 0)
            << tr->sql_err_text().toStdString();
        EXPECT_EQ(en_base, c.valido ? QStringLiteral("S") : QStringLiteral("N")) << '"' << c.nit << '"';
    }
}
