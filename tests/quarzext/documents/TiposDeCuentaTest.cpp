/*
 * Checks the standard account types in the database, the view that gives each account its
 * effective type, and the seeding that restores missing types. Query results and the expected
 * table are both turned into text rows joined by "|", so a whole result is compared at once and a
 * mismatch shows the rows. The tests change shared tables inside the fixture's transaction and
 * roll back at the end, so the changes do not reach later tests.
 */
#include "LibrosDeDocumentos.h"

#include "catalogs/TiposDeCuenta.h"
#include "db/Statement.h"
#include "periods/w_periodos_fiscales.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"

using TiposDeCuenta = LibrosDeDocumentos;

namespace {

// The eighteen standard types as the database is to hold them.
const qz::TipoDeCuenta k_dieciocho[] = {
    {"0001", "Cuentas por pagar", 2},       {"0002", "Cuentas por cobrar", 1},    {"0003", "Depreciación acumulada", 2},
    {"0004", "Caja", 1},                    {"0005", "Costo de ventas", 5},       {"0006", "Utilidades del período", 3},
    {"0007", "Utilidades", 3},              {"0008", "Utilidades retenidas", 3},  {"0009", "Gastos", 6},
    {"0010", "Activos fijos", 1},           {"0011", "Ingresos", 4},              {"0012", "Inventario", 1},
    {"0013", "Deudas a largo plazo", 2},    {"0014", "Otros activos", 1},         {"0015", "Otros activos corrientes", 1},
    {"0016", "Deudas a corto plazo", 2},    {"0017", "Otras deudores corrientes", 2}, {"0018", "Patrimonio", 3},
};

// Returns each row as its fields joined by "|". Both open and fetch give 0 to go on; a fetch past
// the last row gives 100.
QStringList filas(rt::Transaction& tr, const QString& sql, const rt::Args& args = {})
{
    QStringList l;
    rt::Statement st(tr, sql);
    int rc = st.open(args);
    QList<rt::Value> fila;
    while (rc == 0 && (rc = st.fetch(fila)) == 0) {
        QStringList campos;
        for (const rt::Value& v : fila)
            campos << v.to_string();
        l << campos.join(u'|');
    }
    // Only 100 means the rows were read to the end. Any other code is an error, which would
    // otherwise look like a short or empty result.
    EXPECT_EQ(rc, 100) << tr.sql_err_text().toStdString();
    return l;
}

// Writes the expected table in the form filas returns. With con_lados it adds the side and the
// statement derived from the class: "Caja", class 1, gives "0004|Caja|1|D|B", and "Ingresos",
// class 4, gives "0011|Ingresos|4|A|R".
QStringList como_filas(std::span<const qz::TipoDeCuenta> tabla, bool con_lados)
{
    QStringList l;
    for (const qz::TipoDeCuenta& t : tabla) {
        QString fila = QStringLiteral("%1|%2|%3").arg(QString::fromUtf8(t.codigo), QString::fromUtf8(t.nombre)).arg(t.clasificacion);
        // Classes 1, 5 and 6 are on the debit side, 2 to 4 on the credit side; classes 1 to 3 go
        // to the balance sheet and 4 upwards to results.
        if (con_lados)
            fila += QString::fromLatin1(t.clasificacion == 1 || t.clasificacion >= 5 ? "|D" : "|A")
                  + QString::fromLatin1(t.clasificacion >= 4 ? "|R" : "|B");
        l << fila;
    }
    return l;
}

} // namespace

TEST_F(TiposDeCuenta, TheDatabaseHoldsTheEighteenTypesAndEveryAccountHasOne)
{
    EXPECT_EQ(filas(tr(), QStringLiteral("SELECT id_tipo_de_cuenta, nombre, clasificacion, naturaleza, estado_financiero "
                                         "FROM tipos_de_cuenta ORDER BY id_tipo_de_cuenta")),
              como_filas(k_dieciocho, true));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_tipo_de_cuenta IS NULL")), 0);
    // The demo chart's subtrees by their type.
    const struct {
        const char* cuenta;
        const char* tipo;
    } casos[] = {{"1.1.01.01.001", "0004"}, {"1.1.02.01.001", "0002"}, {"1.1.03.01.001", "0012"}, {"1.1.04.01.001", "0015"},
                 {"1.2.01.01.003", "0010"}, {"1.2.02.01.003", "0003"}, {"2.1.01.01.001", "0001"}, {"2.1.02.01.001", "0016"},
                 {"2.2.01.01.001", "0013"}, {"3.1.01.01.001", "0018"}, {"3.1.03.01.001", "0008"}, {"3.1.03.01.002", "0006"},
                 {"4.1.01.01.001", "0011"}, {"5.1.01.01.001", "0005"}, {"6.1.01.01.001", "0009"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        // Both companies are checked, since each has its own copy of the chart while the types are
        // shared.
        for (const QString& empresa : {demo, otra})
            EXPECT_EQ(texto(QStringLiteral("SELECT idf_tipo_de_cuenta FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                            {empresa, QString::fromLatin1(c.cuenta)}),
                      QString::fromLatin1(c.tipo));
    }
    // A class of its own decides the side and the statement, on any write.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE tipos_de_cuenta SET clasificacion = 4 WHERE id_tipo_de_cuenta = '0004'")), 0);
    // Only the class was written, yet type "0004" goes from D and B to A and R, so the database
    // derives both columns itself.
    EXPECT_EQ(texto(QStringLiteral("SELECT naturaleza || estado_financiero FROM tipos_de_cuenta WHERE id_tipo_de_cuenta = '0004'")),
              QStringLiteral("AR"));
    // Class 7 is outside the range the database accepts, so the update fails with -1.
    EXPECT_EQ(tr().execute(QStringLiteral("UPDATE tipos_de_cuenta SET clasificacion = 7 WHERE id_tipo_de_cuenta = '0004'")), -1);
    tr().rollback();
}

TEST_F(TiposDeCuenta, AnAccountWithoutATypeTakesItsNearestAncestorsAndResultAccountsAreFourAndAbove)
{
    // 6.1.02.02 loses its type, and a new account under it has none: both take 6.1.02's.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET idf_tipo_de_cuenta = NULL WHERE idf_empresa = ? AND cuenta = '6.1.02.02'"),
                           {demo}),
              0);
    // 6.1.02 moves to "0005" so that an inherited type can be told from the "0009" that its other
    // descendants hold themselves.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET idf_tipo_de_cuenta = '0005' WHERE idf_empresa = ? AND cuenta = '6.1.02'"),
                           {demo}),
              0);
    // The insert names no type, so the new account starts with null. Its parent has none either,
    // which makes the search climb two levels.
    ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, idf_cuenta_padre) "
                                          "SELECT 'sin_tipo', idf_empresa, '6.1.02.02.002', 'Amortizaciones', 5, id_cuenta_contable "
                                          "FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = '6.1.02.02'"),
                           {demo}),
              0);
    EXPECT_EQ(filas(tr(), QStringLiteral("SELECT c.cuenta, v.idf_tipo_de_cuenta, v.clasificacion, v.de_resultado FROM v_tipo_de_cuenta v "
                                         "JOIN cuentas_contables c ON c.id_cuenta_contable = v.id_cuenta_contable "
                                         "WHERE c.idf_empresa = ? AND c.cuenta STARTING WITH '6.1.02.02' ORDER BY c.cuenta"),
                    {demo}),
              (QStringList{QStringLiteral("6.1.02.02|0005|5|S"), QStringLiteral("6.1.02.02.001|0009|6|S"),
                           QStringLiteral("6.1.02.02.002|0005|5|S")}));
    // DISTINCT over the first digit and the flag gives one row per digit only if all accounts
    // under that digit agree; a single misfit would add a row.
    EXPECT_EQ(filas(tr(), QStringLiteral("SELECT DISTINCT SUBSTRING(c.cuenta FROM 1 FOR 1), v.de_resultado FROM v_tipo_de_cuenta v "
                                         "JOIN cuentas_contables c ON c.id_cuenta_contable = v.id_cuenta_contable "
                                         "WHERE c.idf_empresa = ? ORDER BY 1"),
                    {demo}),
              (QStringList{QStringLiteral("1|N"), QStringLiteral("2|N"), QStringLiteral("3|N"), QStringLiteral("4|S"),
                           QStringLiteral("5|S"), QStringLiteral("6|S")}));
    tr().rollback();
}

TEST_F(TiposDeCuenta, SeedingAddsOnlyTheMissingCodesAndLeavesTheOthersAsTheyAre)
{
    rt::DataStore lista;
    // The list needs its data object and then its transaction before it can retrieve. It shares
    // the fixture's transaction, so the rollback below also undoes what it stores.
    ASSERT_EQ(lista.set_dataobject(QStringLiteral("d_lista_tipos_de_cuenta")), 1);
    lista.set_trans_object(&tr());
    ASSERT_EQ(lista.retrieve(), 18);

    // On the database as the migration left it, the fiscal-years window's own table (seventeen
    // types, "Gastos" with 5) finds every code, and its seeding changes nothing.
    w_periodos_fiscales ventana;
    EXPECT_EQ(ventana.tipos_de_cuenta().size(), 17u);
    EXPECT_EQ(ventana.of_crear_tipos_de_cuenta(lista), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM tipos_de_cuenta")), 18);
    // The window's table says 5 for this code, so a 6 here shows that an existing type is not
    // overwritten.
    EXPECT_EQ(texto(QStringLiteral("SELECT clasificacion FROM tipos_de_cuenta WHERE id_tipo_de_cuenta = '0009'")), QStringLiteral("6"));

    // Without some codes, and with one written without its zeros: exactly the missing ones
    // come back, at the end and in the table's order, stored at once; "0004" keeps its name.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET idf_tipo_de_cuenta = NULL")), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_puc SET idf_tipo_de_cuenta = NULL")), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("DELETE FROM tipos_de_cuenta WHERE id_tipo_de_cuenta IN ('0002', '0011', '0018')")), 0);
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE tipos_de_cuenta SET nombre = 'Caja y bancos' WHERE id_tipo_de_cuenta = '0004'")), 0);
    // Codes are compared as written: "1" does not count as "0001", which is therefore missing too.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE tipos_de_cuenta SET id_tipo_de_cuenta = '1' WHERE id_tipo_de_cuenta = '0001'")), 0);
    // Eighteen less the three deleted; the renumbered row is still among them. The list must be
    // read again, since the seeding looks for codes in it.
    ASSERT_EQ(lista.retrieve(), 15);
    // Four are added: the three deleted codes and "0001".
    EXPECT_EQ(qz::asegurar_tipos_de_cuenta(lista, k_dieciocho), 4);
    QStringList al_final;
    // Rows count from 1 and fifteen were there already, so the added ones begin at 16.
    for (int fila = 16; fila <= lista.row_count(); ++fila)
        al_final << lista.get_item_string(fila, u"id_tipo_de_cuenta");
    EXPECT_EQ(al_final, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0011"), QStringLiteral("0018")}));
    EXPECT_EQ(lista.modified_count(), 0) << "each stored by its own update";
    // 15 and 4 make 19, one more than the standard eighteen, because the row "1" stays beside the
    // new "0001".
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM tipos_de_cuenta")), 19);
    EXPECT_EQ(texto(QStringLiteral("SELECT nombre FROM tipos_de_cuenta WHERE id_tipo_de_cuenta = '0004'")), QStringLiteral("Caja y bancos"));
    // The seeding table has no side of its own; the A comes from class 4 when the row is stored.
    EXPECT_EQ(texto(QStringLiteral("SELECT naturaleza FROM tipos_de_cuenta WHERE id_tipo_de_cuenta = '0011'")), QStringLiteral("A"));
    EXPECT_EQ(qz::asegurar_tipos_de_cuenta(lista, k_dieciocho), 0) << "a second run adds nothing";
    tr().rollback();
    // The count is back at eighteen only if the rollback could still undo the added rows along
    // with the test's own changes.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM tipos_de_cuenta")), 18) << "nothing committed by the seeding";
}
