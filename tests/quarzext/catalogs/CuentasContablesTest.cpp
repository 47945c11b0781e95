/*
 * Drives the chart-of-accounts window as a user would: open it through the fixture, click insert,
 * type into the new row, click save. Results are read twice, first from the grid's buffer and then
 * from cuentas_contables through SQL, so a value that looks right on screen but is stored wrong
 * still fails. Opening, typing, finding rows and counting go through helpers the two tests share.
 * Where typing should be refused, the expected message box is queued in Answers before the
 * keystroke that raises it.
 */
#include "LibrosDeCatalogos.h"

#include "dw/view/DataWindow.h"
#include "sheets/w_catalogo_base.h"
#include "testing/Answers.h"
#include "testing/User.h"

#include <gtest/gtest.h>

using CuentasContables = LibrosDeCatalogos;

TEST_F(CuentasContables, TheNumberGivesTheLevelAndTheParentOrIsRefusedWithItsReason)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_cuentas_contables"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    // Finds the key by account number among the grid's rows, so it also works for a parent that
    // has been typed but not saved.
    const auto llave_de = [&](const QString& cuenta) { return dw.get_item_string(fila_de(dw, QStringLiteral("cuenta"), cuenta), QStringLiteral("id_cuenta_contable")); };
    const struct {
        const char* cuenta;
        int nivel;            // 0: refused
        const char* padre;    // the parent account's number, "" for none
        const char* mensaje;  // when refused
    } casos[] = {
        {"1.1.01.01.003", 5, "1.1.01.01", ""},
        {"7", 1, "", ""},
        {"1.1.09", 3, "1.1", ""},
        {"1.1.09.01", 4, "1.1.09", ""}, // under the account typed just before, not saved yet
        {"1.1.1", 0, "", "La cuenta «1.1.1» no sigue la máscara #.#.##.##.### de la empresa: escriba cada nivel con sus "
                          "dígitos, separados como en la máscara."},
        {"1.1.01.01.001.1", 0, "", "La cuenta «1.1.01.01.001.1» no sigue la máscara #.#.##.##.### de la empresa: escriba "
                                   "cada nivel con sus dígitos, separados como en la máscara."},
        {"1.1.08.01", 0, "", "No existe la cuenta 1.1.08, de la que depende la cuenta 1.1.08.01. Créela primero."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
        const int fila = dw.get_row();
        rt::testing::Answers usuario;
        if (c.nivel == 0)
            usuario.box(QString::fromUtf8(c.mensaje), 1);
        // Here a refused number makes the typing itself return false, and the cell stays null
        // instead of falling back to an earlier value.
        EXPECT_EQ(escribir(dw, fila, QStringLiteral("cuenta"), QString::fromUtf8(c.cuenta)), c.nivel > 0);
        if (c.nivel == 0) {
            EXPECT_EQ(usuario.boxes()[0].title, QStringLiteral("Dato no válido"));
            EXPECT_TRUE(dw.get_item(fila, QStringLiteral("cuenta")).is_null()) << "nothing taken";
            dw.delete_row(fila); // what was typed goes with the row
            continue;
        }
        EXPECT_EQ(dw.get_item(fila, QStringLiteral("nivel")).int_or(0), c.nivel);
        const QString padre = QString::fromLatin1(c.padre);
        EXPECT_EQ(dw.get_item_string(fila, QStringLiteral("idf_cuenta_padre")), padre.isEmpty() ? QString() : llave_de(padre));
        EXPECT_TRUE(escribir(dw, fila, QStringLiteral("nombre"), QStringLiteral("Cuenta ") + QString::fromLatin1(c.cuenta)));
        EXPECT_TRUE(escribir(dw, fila, QStringLiteral("idf_tipo_de_cuenta"), QStringLiteral("Caja")));
    }
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables h JOIN cuentas_contables p "
                                    "ON p.id_cuenta_contable = h.idf_cuenta_padre WHERE h.idf_empresa = ? "
                                    "AND h.cuenta = '1.1.09.01' AND h.nivel = 4 AND p.cuenta = '1.1.09'"),
                     {demo}),
              1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = '7' "
                                    "AND nivel = 1 AND idf_cuenta_padre IS NULL"),
                     {demo}),
              1);
    // A saved number stays: its movements and sub-accounts hang on it.
    EXPECT_EQ(dw.set_row(1), 1);
    // The -1 says the cursor cannot enter the column on a saved row. After the save above, row 1
    // serves as such a row.
    EXPECT_EQ(dw.set_column(QStringLiteral("cuenta")), -1);
    EXPECT_TRUE(w->close());
}

// The chart shows which accounts hold crédito or débito fiscal VAT and takes a change; a new
// account left without a mark takes it from its name when saved.
TEST_F(CuentasContables, TheVatMarkIsShownAndChangedInTheChart)
{
    w_catalogo_base* w = abrir(QStringLiteral("w_cuentas_contables"));
    ASSERT_NE(w, nullptr);
    rt::DataWindow& dw = *w->dw_1();
    const std::pair<const char*, const char*> marcas[] = {
        {"1.1.04.01.001", "C"}, {"2.1.02.01.001", "D"}, {"2.1.02.01.003", "N"}, {"1.1.01.01.001", "N"}};
    for (const auto& [numero, marca] : marcas)
        EXPECT_EQ(dw.get_item_string(fila_de(dw, QStringLiteral("cuenta"), QString::fromLatin1(numero)), u"iva_fiscal"), QString::fromLatin1(marca))
            << numero;
    // The text typed is what the list shows; the query at the end expects the code N in the table.
    EXPECT_TRUE(escribir(dw, fila_de(dw, QStringLiteral("cuenta"), QStringLiteral("1.1.04.01.001")), QStringLiteral("iva_fiscal"),
                         QStringLiteral("No es de IVA")));
    rt::testing::User::click(*w, QStringLiteral("pb_insertar"));
    const int fila = dw.get_row();
    // The new row gets a number and a name but no iva_fiscal, so the C expected below can come
    // only from the save.
    EXPECT_TRUE(escribir(dw, fila, QStringLiteral("cuenta"), QStringLiteral("1.1.04.01.002")));
    EXPECT_TRUE(escribir(dw, fila, QStringLiteral("nombre"), QStringLiteral("Crédito fiscal")));
    rt::testing::User::click(*w, QStringLiteral("pb_salvar"));
    // The two alternatives name different accounts, so a count of 2 needs both the changed mark
    // and the derived one; if either is wrong the count falls to 1.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM cuentas_contables WHERE idf_empresa = ? AND "
                                    "((cuenta = '1.1.04.01.001' AND iva_fiscal = 'N') OR (cuenta = '1.1.04.01.002' AND iva_fiscal = 'C'))"),
                     {demo}),
              2);
    EXPECT_TRUE(w->close());
}
