/*
 * Generates the books of a two-year company and then plants faults in them one by one, noting in
 * the result the key or text of what each one touched. `Escritor` does the lookups and the writes
 * on the caller's transaction and turns a failed statement into a test failure. Most faults go
 * into the second year, which is still open; one document goes into a closed month, and the final
 * insert then puts the closed months back on the list of stored balances, so it has to stay last.
 */
#include "support/quarzext/libros_con_fallas.h"

#include "core/Decimal.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "schema/GeneradorDeLibros.h"

#include <gtest/gtest.h>

namespace {

// Short helpers over one transaction and one company. They use EXPECT, so after a failure the
// remaining statements still run, perhaps with an empty key.
class Escritor {
public:
    Escritor(rt::Transaction& tr, const QString& empresa) : tr_(tr), empresa_(empresa) {}

    QString texto(const QString& sql, const rt::Args& valores = {})
    {
        QString v;
        EXPECT_EQ(tr_.select_into(sql, valores, {v}), 0) << sql.toStdString() << ": " << tr_.sql_err_text().toStdString();
        return v;
    }
    void cambiar(const QString& sql, const rt::Args& valores)
    {
        EXPECT_EQ(tr_.execute(sql, valores), 0) << sql.toStdString() << ": " << tr_.sql_err_text().toStdString();
        // Touching no row is a failure too: an UPDATE given a key that does not exist succeeds in
        // SQL, and the fault would silently not be planted.
        EXPECT_GT(tr_.sql_n_rows(), 0) << sql.toStdString();
    }
    // A generator's values are not undone by a rollback, so a key is not handed out twice;
    // `rdb$database` serves as the table of one row.
    QString llave() { return texto(QStringLiteral("SELECT GEN_ID(sq_llaves, 1) FROM rdb$database")); }
    QString cuenta(const char* numero)
    {
        return texto(QStringLiteral("SELECT id_cuenta_contable FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = ?"),
                     {empresa_, QString::fromLatin1(numero)});
    }
    QString periodo(int ano, int correlativo)
    {
        return texto(QStringLiteral("SELECT m.id_periodo_mensual FROM periodos_mensuales m JOIN periodos_anuales a "
                                    "ON a.id_periodo_anual = m.idf_periodo_anual WHERE a.idf_empresa = ? AND a.ano = ? "
                                    "AND m.correlativo = ?"),
                     {empresa_, std::int16_t(ano), std::int16_t(correlativo)});
    }
    // The period's n-th active document of the type, in the order they were written.
    QString documento(const QString& periodo, const char* tipo, int n = 1)
    {
        // ROWS n TO n keeps just the n-th row, counted from 1. Voided documents are filtered out
        // before the count.
        return texto(QStringLiteral("SELECT d.id_documento_contable FROM documentos_contables d JOIN tipos_de_documento t "
                                    "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.idf_periodo_mensual = ? "
                                    "AND t.nombre_corto = ? AND d.estado_del_documento = 'A' "
                                    "ORDER BY d.secuencia_mes_fiscal ROWS ? TO ?"),
                     {periodo, QString::fromLatin1(tipo), std::int32_t(n), std::int32_t(n)});
    }
    QString nueva_cuenta(const QString& numero, const QString& nombre, int nivel, const QString& padre)
    {
        // The type is copied from account '6' whatever the new number is, so 7.1 also gets the
        // type of 6. If the company had no account '6', the SELECT would give no row and `cambiar`
        // would fail the test.
        const QString id = llave();
        cambiar(QStringLiteral("INSERT INTO cuentas_contables (id_cuenta_contable, idf_empresa, cuenta, nombre, nivel, "
                               "idf_cuenta_padre, idf_tipo_de_cuenta, totalizadora) SELECT ?, ?, ?, ?, ?, ?, idf_tipo_de_cuenta, 'N' "
                               "FROM cuentas_contables WHERE idf_empresa = ? AND cuenta = '6'"),
                {id, empresa_, numero, nombre, std::int16_t(nivel), padre.isEmpty() ? rt::Value() : rt::Value(padre), empresa_});
        return id;
    }
    void parte(const QString& nit, const QString& nombre, const char* tipo)
    {
        cambiar(QStringLiteral("INSERT INTO clientes_y_proveedores (id_cliente_proveedor, idf_empresa, nit, nombre, direccion, tipo) "
                               "VALUES (?, ?, ?, ?, 'Ciudad de Guatemala', ?)"),
                {llave(), empresa_, nit, nombre, QString::fromLatin1(tipo)});
    }
    // A balanced two-line document of the type in the period: `monto` of rent paid from petty
    // cash (rent is paid every month, so each closed period stores both balances).
    QString documento_nuevo(const QString& periodo, const QString& tipo, const QDate& fecha, const rt::Value& numero,
                            const QString& descripcion, const rt::Decimal& monto)
    {
        const QString id = llave();
        // Branch and origin come from the type's own row, so an unknown type inserts nothing and
        // fails in `cambiar`. The sequence is the period's highest plus one, or 1 in an empty
        // period; the period is therefore passed twice, once for the column and once for the
        // subquery.
        cambiar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                               "secuencia_mes_fiscal, idf_tipo_de_documento, idf_sucursal, idf_origen_de_documento, fecha, numero, "
                               "descripcion, idf_moneda, tasa_de_cambio, estado_del_documento, valor, usuario) "
                               "SELECT ?, ?, ?, (SELECT COALESCE(MAX(secuencia_mes_fiscal), 0) + 1 FROM documentos_contables "
                               "WHERE idf_periodo_mensual = ?), t.id_tipo_de_documento, t.idf_sucursal, t.idf_origen_de_documento, "
                               "?, ?, ?, 'GTQ', 1, 'A', ?, 'admin' FROM tipos_de_documento t WHERE t.id_tipo_de_documento = ?"),
                {id, empresa_, periodo, periodo, fecha, numero, descripcion, monto, tipo});
        // The same amount goes to the debit of the first line and to the credit of the second,
        // which is what keeps the document balanced.
        const QString lineas[2][3] = {{cuenta("6.1.02.01.001"), monto.to_string(), QStringLiteral("0")},
                                      {cuenta("1.1.01.01.002"), QStringLiteral("0"), monto.to_string()}};
        for (int i = 0; i < 2; ++i)
            cambiar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                                   "idf_empresa, linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {llave(), id, empresa_, std::int16_t(i + 1), lineas[i][0], *rt::Decimal::parse(lineas[i][1]),
                     *rt::Decimal::parse(lineas[i][2])});
        return id;
    }

private:
    rt::Transaction& tr_;
    QString empresa_;
};

} // namespace

LibrosConFallas libros_con_fallas(rt::Transaction& tr)
{
    LibrosConFallas f;
    qz::GeneradorDeLibros::Opciones o;
    o.nombre = QStringLiteral("Comercial Con Fallas, S.A.");
    o.nombre_corto = QStringLiteral("Fallas");
    // The function returns the number with its check digit added, so the company's own NIT is not
    // one of the faults.
    o.nit = qz::GeneradorDeLibros::nit_con_digito(QStringLiteral("8642097"));
    o.ano_inicial = 2024;
    o.anos = 2;
    o.lineas = 480;
    o.semilla = 11;
    qz::GeneradorDeLibros::Resultado r;
    QString error;
    // Without books there is nothing to plant faults in: the test is marked as failed and the
    // result goes back with its keys empty.
    if (!qz::GeneradorDeLibros::generar(tr, o, &error, &r)) {
        ADD_FAILURE() << error.toStdString();
        return f;
    }
    f.empresa = r.id_empresa;
    // The first year, 2024, is the closed one and 2025 the open one.
    f.ano_cerrado = o.ano_inicial;
    f.ano_abierto = o.ano_inicial + 1;
    Escritor e(tr, f.empresa);
    const QString febrero = e.periodo(f.ano_abierto, 2);

    // In the open year, so that no closed period's stored balances change.
    f.descuadrado = e.documento(febrero, "PARTIDA");
    // Only the first debit line grows: a document of 500 against 500 becomes 600 against 500, out
    // of balance by exactly 100. Its header is left as it was.
    e.cambiar(QStringLiteral("UPDATE detalles_de_documentos SET debe = debe + 100 WHERE id_detalle_de_documento = "
                             "(SELECT FIRST 1 id_detalle_de_documento FROM detalles_de_documentos WHERE idf_documento_contable = ? "
                             "AND debe > 0 ORDER BY linea)"),
              {f.descuadrado});
    // Taken from a purchase, not from the entry unbalanced above, so that each document carries
    // one fault. Only the account of its first line changes; the amounts stay, and so does the
    // document's balance.
    f.linea_totalizadora = e.texto(QStringLiteral("SELECT FIRST 1 id_detalle_de_documento FROM detalles_de_documentos "
                                                  "WHERE idf_documento_contable = ? ORDER BY linea"),
                                   {e.documento(febrero, "COMPRA")});
    e.cambiar(QStringLiteral("UPDATE detalles_de_documentos SET idf_cuenta_contable = ? WHERE id_detalle_de_documento = ?"),
              {e.cuenta("6.1.02.02"), f.linea_totalizadora});

    // The empty parent is stored as null although the level is 2, a level at which an account
    // hangs from another.
    f.huerfana = e.nueva_cuenta(QStringLiteral("7.1"), QStringLiteral("Cuenta sin cuenta superior"), 2, {});
    // Its last part has two digits, where its sibling 6.1.02.01.001 has three; level and parent
    // are otherwise those of a regular account.
    f.fuera_de_mascara = e.nueva_cuenta(QStringLiteral("6.1.02.01.08"), QStringLiteral("Gastos varios"), 5, e.cuenta("6.1.02.01"));
    // This account is the parent of 6.1.02.01.001 and of the one just added, so marking it 'N'
    // leaves a detail account with children.
    f.detalle_con_hijas = e.cuenta("6.1.02.01");
    e.cambiar(QStringLiteral("UPDATE cuentas_contables SET totalizadora = 'N' WHERE id_cuenta_contable = ?"), {f.detalle_con_hijas});

    // A check digit that is not the modulus-11 one, letters, and a cheque's payee.
    QString digito_malo = qz::GeneradorDeLibros::nit_con_digito(QStringLiteral("3141592"));
    // Picks a last character that surely differs from the right one: '2' when that is '1', and '1'
    // in any other case.
    digito_malo.back() = digito_malo.back() == u'1' ? u'2' : u'1';
    f.nits_malos = {digito_malo, QStringLiteral("NIT-ABC"), QStringLiteral("2718281-5")};
    // Guards the literal above: were 5 the right check digit for 2718281, the third NIT would be
    // no fault at all.
    EXPECT_NE(qz::GeneradorDeLibros::nit_con_digito(QStringLiteral("2718281")), f.nits_malos[2]);
    e.parte(f.nits_malos[0], QStringLiteral("Proveedor con dígito verificador errado"), "P");
    e.parte(f.nits_malos[1], QStringLiteral("Cliente con letras en el NIT"), "C");
    // The third bad NIT is written on the cheque itself and not among the clients and suppliers,
    // so a search of that table alone does not find it.
    e.cambiar(QStringLiteral("UPDATE documentos_contables SET nit = ?, nombre = 'Beneficiario con NIT errado' "
                             "WHERE id_documento_contable = ?"),
              {f.nits_malos[2], e.documento(febrero, "CHEQUE")});
    // The check digit is right and only the trailing carriage return is wrong, so it is kept apart
    // from `nits_malos`.
    f.nit_con_salto = qz::GeneradorDeLibros::nit_con_digito(QStringLiteral("1618033")) + u'\r';
    e.parte(f.nit_con_salto, QStringLiteral("Cliente con salto de línea en el NIT"), "C");

    // A type of its own, so that the numbers written below are the only ones in its series. Branch
    // and origin are copied from PARTIDA.
    f.tipo_numerado = e.llave();
    e.cambiar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, libro, "
                             "idf_sucursal, idf_origen_de_documento) SELECT ?, idf_empresa, 'NUMERADA', 'Nota numerada', 'N', "
                             "idf_sucursal, idf_origen_de_documento FROM tipos_de_documento WHERE idf_empresa = ? "
                             "AND nombre_corto = 'PARTIDA'"),
              {f.tipo_numerado, f.empresa});
    const QString marzo = e.periodo(f.ano_abierto, 3);
    // The gaps are 4 and the pair 7 and 8. "10" sorts before "2" as text, so the gaps come out
    // right only when the numbers are compared as numbers, and "S/N" is not a number.
    const char* const numeros[] = {"1", "2", "3", "5", "6", "9", "10", "S/N"};
    int dia = 0;
    // One document a day, from 1 to 8 March, in the order of the list.
    for (const char* n : numeros)
        e.documento_nuevo(marzo, f.tipo_numerado, QDate(f.ano_abierto, 3, ++dia), QString::fromLatin1(n),
                          QStringLiteral("Pago de parqueo con caja chica"), rt::Decimal(10));

    // Goes into June of the closed year with no number, and balanced, so its only fault is where
    // it was written. It must come before the insert below: that one lists again the months ahead
    // of the first period not closed, and a later write would take June off the list once more.
    f.en_periodo_cerrado = e.documento_nuevo(e.periodo(f.ano_cerrado, 6), e.texto(QStringLiteral(
                                                 "SELECT id_tipo_de_documento FROM tipos_de_documento WHERE idf_empresa = ? "
                                                 "AND nombre_corto = 'PARTIDA'"), {f.empresa}),
                                             QDate(f.ano_cerrado, 6, 30), rt::Value(),
                                             QStringLiteral("Parqueo olvidado, escrito después del cierre"), rt::Decimal(250));
    // The database takes a closed month written into off the list of stored balances; a book
    // written before it watched its months kept them listed without the document.
    e.cambiar(QStringLiteral("INSERT INTO saldos_al_dia (idf_periodo_mensual, empresa_del_periodo) SELECT o.id_periodo_mensual, "
                             "o.idf_empresa FROM v_periodos_ordenados o WHERE o.idf_empresa = ? AND o.orden < (SELECT MIN(x.orden) "
                             "FROM v_periodos_ordenados x JOIN periodos_mensuales m ON m.id_periodo_mensual = x.id_periodo_mensual "
                             "WHERE x.idf_empresa = ? AND m.periodo_abierto <> 'N') AND NOT EXISTS (SELECT 1 FROM saldos_al_dia s "
                             "WHERE s.idf_periodo_mensual = o.id_periodo_mensual)"),
              {f.empresa, f.empresa});
    // `Escritor` does not commit, so the planted faults are still pending in the caller's
    // transaction.
    return f;
}
