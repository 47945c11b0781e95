#include "LibrosDeDocumentos.h"

#include "db/Transaction.h"

using Escritor = qz::EscritorDeDocumentos;
using CuentasDeIva = LibrosDeDocumentos;

namespace {

// A purchase (or sale) of 1,000.00 plus 120.00 on account `otra`, on credit.
Escritor::Documento compra_o_venta(const Escritor::Documento& base, const QString& tipo, bool venta, const QString& mercaderia,
                                   const QString& contraparte, const QString& otra)
{
    Escritor::Documento d = base;
    d.idf_tipo_de_documento = tipo;
    d.numero = QStringLiteral("F-1");
    if (venta)
        d.lineas = {{.idf_cuenta_contable = contraparte, .debe = rt::Decimal(1120)},
                    {.idf_cuenta_contable = mercaderia, .haber = rt::Decimal(1000)},
                    {.idf_cuenta_contable = otra, .haber = rt::Decimal(120)}};
    else
        d.lineas = {{.idf_cuenta_contable = mercaderia, .debe = rt::Decimal(1000)},
                    {.idf_cuenta_contable = otra, .debe = rt::Decimal(120)},
                    {.idf_cuenta_contable = contraparte, .haber = rt::Decimal(1120)}};
    return d;
}

} // namespace

// Charts whose VAT accounts are named otherwise than "IVA ...", and accounts named with "IVA"
// that hold none: each new account takes its mark from its name and type once, the documents
// on it carry the VAT the mark says, and a rename afterwards changes neither the mark nor the
// VAT a new save of an old document takes.
TEST_F(CuentasDeIva, TheAccountsMarkGivesTheDocumentsVatAndARenameChangesNothing)
{
    const QString compra = texto(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre_corto = 'COMPRA'"), {demo});
    const QString venta = texto(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre_corto = 'VENTA'"), {demo});
    const QString gasto = texto(QStringLiteral("SELECT FIRST 1 c.idf_cuenta_padre FROM cuentas_contables c JOIN v_tipo_de_cuenta t "
                                               "ON t.id_cuenta_contable = c.id_cuenta_contable WHERE c.idf_empresa = ? AND t.clasificacion >= 5 "
                                               "AND c.nivel = 5 ORDER BY c.cuenta"),
                                {demo});
    ASSERT_FALSE(compra.isEmpty());
    ASSERT_FALSE(venta.isEmpty());
    ASSERT_FALSE(gasto.isEmpty());
    const struct {
        const char* nombre;
        const char* padre; // the parent's number, "" for the expenses' parent
        bool venta;
        const char* marca;
        int iva;
    } casos[] = {
        {"Crédito fiscal", "1.1.04.01", false, "C", 120},
        {"Impuesto al Valor Agregado por cobrar", "1.1.04.01", false, "C", 120},
        {"Débito fiscal", "2.1.02.01", true, "D", 120},
        {"IVA no acreditable (gasto)", "", false, "N", 0},
        {"Gasto por IVA no deducible", "", false, "N", 0},
        {"Devolución de IVA", "1.1.04.01", false, "N", 0},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString padre = *c.padre ? cuenta(QString::fromLatin1(c.padre)) : gasto;
        const QString id = QStringLiteral("IVA-PRUEBA-%1").arg(++n);
        ASSERT_EQ(tr().execute(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, idf_cuenta_padre) "
                                              "SELECT ?, idf_empresa, cuenta || '.9' || ?, ?, nivel + 1, id_cuenta_contable "
                                              "FROM cuentas_contables WHERE id_cuenta_contable = ?"),
                               {id, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), QString::fromUtf8(c.nombre), padre}),
                  0)
            << tr().sql_err_text().toStdString();
        EXPECT_EQ(texto(QStringLiteral("SELECT iva_fiscal FROM cuentas_contables WHERE id_cuenta_contable = ?"), {id}), QString::fromLatin1(c.marca));
        Escritor::Documento d = compra_o_venta(documento(), c.venta ? venta : compra, c.venta, cuenta(c.venta ? QStringLiteral("4.1.01.01.001") : QStringLiteral("1.1.03.01.001")),
                                               cuenta(c.venta ? QStringLiteral("1.1.02.01.001") : QStringLiteral("2.1.01.01.001")), id);
        ASSERT_EQ(Escritor(tr()).escribir(d), QString());
        const QString iva = QStringLiteral("SELECT iva FROM documentos_contables WHERE id_documento_contable = ?");
        EXPECT_EQ(texto(iva, {d.id_documento_contable}), QStringLiteral("%1.00").arg(c.iva));

        // Renamed the other way round: still what it was marked.
        ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET nombre = ? WHERE id_cuenta_contable = ?"),
                               {c.iva > 0 ? QStringLiteral("Otros activos") : QStringLiteral("IVA por cobrar"), id}),
                  0);
        ASSERT_EQ(Escritor(tr()).escribir(d), QString());
        EXPECT_EQ(texto(iva, {d.id_documento_contable}), QStringLiteral("%1.00").arg(c.iva)) << "a rename changes nothing";
        EXPECT_EQ(texto(QStringLiteral("SELECT iva_fiscal FROM cuentas_contables WHERE id_cuenta_contable = ?"), {id}), QString::fromLatin1(c.marca));
    }
    // Said otherwise by the company, the next save follows what it says.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE cuentas_contables SET iva_fiscal = 'C' WHERE id_cuenta_contable = 'IVA-PRUEBA-4'")), 0);
    Escritor::Documento d = compra_o_venta(documento(), compra, false, cuenta(QStringLiteral("1.1.03.01.001")), cuenta(QStringLiteral("2.1.01.01.001")),
                                           QStringLiteral("IVA-PRUEBA-4"));
    ASSERT_EQ(Escritor(tr()).escribir(d), QString());
    EXPECT_EQ(texto(QStringLiteral("SELECT iva FROM documentos_contables WHERE id_documento_contable = ?"), {d.id_documento_contable}),
              QStringLiteral("120.00"));
    tr().rollback();
}

// A purchase in dollars whose lines put 120.00 on the VAT account: the purchase book prints
// 120.00, what the account holds, not its VAT in dollars at the rate (15.48 × 7.7531 = 120.02).
TEST_F(CuentasDeIva, AForeignCurrencyPurchasesBookRowEqualsItsVatAccountToTheCent)
{
    const QString compra = texto(QStringLiteral("SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? AND nombre_corto = 'COMPRA'"), {demo});
    Escritor::Documento d = compra_o_venta(documento(), compra, false, cuenta(QStringLiteral("1.1.03.01.001")), cuenta(QStringLiteral("2.1.01.01.001")),
                                           cuenta(QStringLiteral("1.1.04.01.001")));
    ASSERT_EQ(Escritor(tr()).escribir(d), QString());
    // Brought in dollars, as an import from another company brings it, and saved again.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET idf_moneda = 'USD', tasa_de_cambio = 7.7531, valor = 144.46, "
                                          "bienes = 144.46 WHERE id_documento_contable = ?"),
                           {d.id_documento_contable}),
              0);
    ASSERT_EQ(Escritor(tr()).escribir(d), QString());
    EXPECT_EQ(texto(QStringLiteral("SELECT iva || '|' || iva_en_moneda_de_la_empresa FROM documentos_contables WHERE id_documento_contable = ?"),
                    {d.id_documento_contable}),
              QStringLiteral("15.48|120.00"))
        << "the VAT in dollars, as its value and split are, and in quetzales as the lines hold it";
    EXPECT_EQ(texto(QStringLiteral("SELECT iva || '|' || total FROM v_iva_de_documentos WHERE id_documento_contable = ?"), {d.id_documento_contable}),
              QStringLiteral("120.00|1120.01"));
    EXPECT_EQ(texto(QStringLiteral("SELECT SUM(l.debe - l.haber) FROM detalles_de_documentos l JOIN cuentas_contables c "
                                   "ON c.id_cuenta_contable = l.idf_cuenta_contable WHERE l.idf_documento_contable = ? AND c.iva_fiscal = 'C'"),
                    {d.id_documento_contable}),
              QStringLiteral("120.00"));
    // A VAT set by another path (a small taxpayer's correction to zero) is printed as set.
    ASSERT_EQ(tr().execute(QStringLiteral("UPDATE documentos_contables SET iva = 0 WHERE id_documento_contable = ?"), {d.id_documento_contable}), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT iva FROM v_iva_de_documentos WHERE id_documento_contable = ?"), {d.id_documento_contable}),
              QStringLiteral("0.00"));
    tr().rollback();
}
