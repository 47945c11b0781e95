#include "ReversionPorLaVentana.h"
#include "accounting/EscritorDeAplicaciones.h"
#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "queries/w_consulta_y_reversion_de_documentos.h"
#include "reports/wr_definido.h"
#include "schema/GeneradorDeLibros.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/Answers.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>
#include <random>
#include <tuple>

using rt::Decimal;

namespace {

Decimal dec(const QString& s) { return *Decimal::parse(s); }

// A generated company whose payables and receivables are written here: suppliers and
// customers with charges in quetzales and dollars over six months, paid in full, in part, not
// at all or beyond the charge (confirmed as such), each document posted to its side's control
// account, so that what is open equals the control accounts' balance.
class CuentasPorPagarYCobrarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexion_ = std::make_unique<ConexionDePrueba>(TestDatabase::Content::Schema);
        rt::Transaction& tr = *conexion_->transaction();
        qz::GeneradorDeLibros::Opciones o;
        o.nombre = QStringLiteral("Cuentas de Prueba, S.A.");
        o.ano_inicial = 2025;
        o.lineas = 100;
        QString error;
        ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error)) << error.toStdString();
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa, nombre, nit, idf_moneda FROM empresas"), {},
                                 {empresa_, qz::gs_nombre_empresa, qz::gs_nit_empresa, moneda_}),
                  0);
        // The books' own documents go: the control accounts hold only what is written here.
        ejecutar(QStringLiteral("DELETE FROM documentos_contables WHERE idf_empresa = ?"), {empresa_});
        ejecutar(QStringLiteral("UPDATE OR INSERT INTO monedas (idf_empresa, id_moneda, descripcion) VALUES (?, 'USD', 'Dólar') "
                                "MATCHING (idf_empresa, id_moneda)"),
                 {empresa_});
        for (const auto& [id, lado, efecto] : {std::tuple{"FP", "P", "A"}, {"PP", "P", "B"}, {"FC", "C", "A"}, {"RC", "C", "B"}})
            ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre, "
                                    "lado_cxx, efecto_cxx) VALUES (?, ?, ?, ?, ?, ?)"),
                     {QString::fromLatin1(id), empresa_, QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(lado),
                      QString::fromLatin1(efecto)});
        control_p_ = detalle_de_tipo("0001");
        control_c_ = detalle_de_tipo("0002");
        contrapartida_ = detalle_de_tipo("0004");
        ASSERT_FALSE(control_p_.isEmpty() || control_c_.isEmpty() || contrapartida_.isEmpty());

        std::mt19937 azar(11);
        for (int mes = 1; mes <= 6; ++mes)
            for (int p = 1; p <= 8; ++p) {
                const bool proveedor = p <= 4;
                const QString nit = QStringLiteral("%1%2-K").arg(proveedor ? 100 : 200).arg(p);
                const bool dolares = (mes + p) % 3 == 0;
                // Whole dollars, so that their value in quetzales converts back exactly.
                const int unidades = 100 + int(azar() % 4900);
                const QString valor = QString::number(unidades) + (dolares ? QStringLiteral(".00") : QStringLiteral(".50"));
                const QDate fecha(2025, mes, 1 + int(azar() % 20));
                const QString cargo = documento(proveedor ? "FP" : "FC", nit, fecha, valor, dolares, proveedor,
                                                fecha.addDays(int(azar() % 120)));
                const Decimal quetzales = dec(valor) * (dolares ? dec(QStringLiteral("7.80")) : Decimal(1));
                const int forma = int(azar() % 4); // 0 not paid, 1 in full, 2 half, 3 beyond
                if (forma == 0)
                    continue;
                const Decimal pago = forma == 1   ? quetzales
                                     : forma == 2 ? (dolares ? dec(QString::number(unidades / 2)) * dec(QStringLiteral("7.80"))
                                                             : dec(valor) - dec(QStringLiteral("50.50")))
                                                  : quetzales + dec(QStringLiteral("78.00"));
                const QString credito = documento(proveedor ? "PP" : "RC", nit, fecha.addDays(5 + int(azar() % 40)),
                                                  pago.to_string(), false, proveedor, {});
                ejecutar(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                                        "idf_documento_contable, idf_documento_aplicado, valor, sobreaplicacion) VALUES (?, ?, ?, ?, ?, ?)"),
                         {credito + u'>' + cargo, empresa_, credito, cargo, pago, forma == 3 ? QStringLiteral("S") : QStringLiteral("N")});
                if (forma == 2 && parcial_.isEmpty())
                    parcial_ = cargo;
                if (forma == 3 && proveedor && sobreaplicado_.isEmpty())
                    sobreaplicado_ = cargo;
            }
        ASSERT_FALSE(parcial_.isEmpty() || sobreaplicado_.isEmpty());
        ASSERT_EQ(tr.commit(), 0);
        marco_ = w_marco_para_reportes::abrir_en(empresa_);
        ASSERT_TRUE(marco_.get());
    }
    void TearDown() override { w_marco_para_reportes::cerrar_y_olvidar(marco_); }

    void ejecutar(const QString& sql, const rt::Args& args)
    {
        ASSERT_EQ(conexion_->transaction()->execute(sql, args), 0)
            << sql.toStdString() << ": " << conexion_->transaction()->sql_err_text().toStdString();
    }
    rt::Value valor(const QString& sql, const rt::Args& args)
    {
        rt::Value v;
        EXPECT_EQ(conexion_->transaction()->select_into(sql, args, {v}), 0) << conexion_->transaction()->sql_err_text().toStdString();
        return v;
    }
    QString detalle_de_tipo(const char* tipo)
    {
        return valor(QStringLiteral("SELECT MIN(v.id_cuenta_contable) FROM v_tipo_de_cuenta v WHERE v.idf_empresa = ? AND "
                                    "v.idf_tipo_de_cuenta = ? AND NOT EXISTS (SELECT 1 FROM cuentas_contables h WHERE "
                                    "h.idf_cuenta_padre = v.id_cuenta_contable)"),
                     {empresa_, QString::fromLatin1(tipo)})
            .to_string();
    }
    QString periodo(int mes)
    {
        return valor(QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                     {empresa_, std::int32_t(202500 + mes)})
            .to_string();
    }
    // A document of the side posted to its control account against the counter account.
    QString documento(const char* tipo, const QString& nit, const QDate& fecha, const QString& monto, bool dolares,
                      bool proveedor, const QDate& vence)
    {
        const QString id = QStringLiteral("%1-%2").arg(QLatin1String(tipo)).arg(++documentos_);
        const Decimal v = dec(monto), tasa = dolares ? dec(QStringLiteral("7.80")) : Decimal(1);
        const Decimal quetzales = v * tasa;
        ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                                "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, fecha_de_vencimiento, numero, nit, nombre, "
                                "idf_moneda, tasa_de_cambio, valor, descripcion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, empresa_, periodo(fecha.month()), documentos_, QString::fromLatin1(tipo), fecha,
                  vence.isValid() ? rt::Value(vence) : rt::Value(), QString::number(documentos_), nit,
                  QStringLiteral("Tercero ") + nit, dolares ? QStringLiteral("USD") : moneda_, tasa, v,
                  QStringLiteral("Documento ") + id});
        // A supplier's charge and a customer's payment credit their side's control account.
        const bool cargo = tipo[0] == 'F';
        const QString control = proveedor ? control_p_ : control_c_;
        const bool haber_en_control = proveedor == cargo;
        for (int linea = 1; linea <= 2; ++linea) {
            const bool es_control = linea == 1;
            const bool al_haber = es_control == haber_en_control;
            ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, idf_empresa, "
                                    "linea, idf_cuenta_contable, debe, haber) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {id + u'.' + QString::number(linea), id, empresa_, linea, es_control ? control : contrapartida_,
                      al_haber ? Decimal(0) : quetzales, al_haber ? quetzales : Decimal(0)});
        }
        return id;
    }

    wr_definido* abrir(const QString& clase, const QString& lado, const QMap<QString, QString>& tecleado)
    {
        UsuarioDeParametros usuario;
        usuario.aceptar(tecleado);
        rt::Application::instance().message().string_parm = lado;
        wr_definido* r = w_marco_para_reportes::abrir_reporte(marco_.get(), clase);
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        return r;
    }
    static Decimal cifra(rt::DataWindow& dw, int fila, const char* columna)
    {
        return dw.get_item_decimal(fila, QString::fromLatin1(columna)).value_or(Decimal(0));
    }
    static QString evaluar(rt::DataWindow& dw, const QString& que, int fila)
    {
        return dw.describe(QStringLiteral("Evaluate('%1', %2)").arg(que).arg(fila));
    }
    // The balance of the side's control accounts at the date, as the side owes it.
    Decimal control(const QString& lado, const QDate& al)
    {
        return *valor(QStringLiteral("SELECT CAST(COALESCE(SUM(IIF(? = 'P', dd.haber - dd.debe, dd.debe - dd.haber)), 0) AS "
                                     "NUMERIC(18,2)) FROM detalles_de_documentos dd JOIN documentos_contables d ON "
                                     "d.id_documento_contable = dd.idf_documento_contable JOIN v_tipo_de_cuenta v ON "
                                     "v.id_cuenta_contable = dd.idf_cuenta_contable WHERE dd.idf_empresa = ? AND "
                                     "d.estado_del_documento = 'A' AND d.fecha <= ? AND v.idf_tipo_de_cuenta = ?"),
                      {lado, empresa_, al, lado == u"P" ? QStringLiteral("0001") : QStringLiteral("0002")})
                    .to_decimal();
    }

    // At the end of month `mes`, on side `lado`: the checks of every date, and the statement in
    // quetzales over the months up to it.
    void comprobar_saldos(const QString& lado, int mes)
    {
        const QDate al = QDate(2025, mes, 1).addMonths(1).addDays(-1);
        const QMap<QString, Decimal> por_parte = comprobar_al(lado, al);
        SCOPED_TRACE(lado.toStdString() + " " + al.toString(Qt::ISODate).toStdString());

        // The statement in quetzales from the first month: each party ends at its balance.
        wr_definido* r = abrir(QStringLiteral("wr_edc_cxx_v2_2columnasv2"), lado,
                               {{"periodo_inicio", periodo(mes > 2 ? 2 : 1)}, {"periodo_final", periodo(mes)}});
        ASSERT_NE(r, nullptr);
        QMap<QString, Decimal> esperado = por_parte;
        for (auto it = esperado.begin(); it != esperado.end();)
            it = it->is_zero() ? esperado.erase(it) : std::next(it);
        QMap<QString, Decimal> estados = ultimos_saldos(*r->dw_1());
        for (auto it = estados.begin(); it != estados.end();)
            it = it->is_zero() ? estados.erase(it) : std::next(it);
        EXPECT_EQ(estados, esperado);
        EXPECT_GT(r->dw_1()->page_count(), int(esperado.size()) - 1) << "one party per page";
        r->close();
    }

    // On side `lado` at date `al`: the parties' balances, the open items by document, the
    // ageing and the statements at a date agree with each other and with the control accounts;
    // an unapplied credit stands in the company's favour. The parties' balances.
    QMap<QString, Decimal> comprobar_al(const QString& lado, const QDate& al)
    {
        const QMap<QString, QString> a_la_fecha{{"fecha_final", al.toString(Qt::ISODate)}};
        SCOPED_TRACE(lado.toStdString() + " " + al.toString(Qt::ISODate).toStdString());
        const Decimal en_libros = control(lado, al);

        wr_definido* r = abrir(QStringLiteral("wr_saldos_cxx_consolidado"), lado, a_la_fecha);
        if (!r) {
            ADD_FAILURE() << "the parties' balances open";
            return {};
        }
        const QMap<QString, Decimal> por_parte = por(*r->dw_1(), "nit", "saldo_quetzales");
        r->close();
        Decimal suma;
        for (const Decimal& s : por_parte)
            suma += s;
        EXPECT_EQ(suma, en_libros) << "the parties' balances are the control accounts'";
        EXPECT_FALSE(por_parte.isEmpty());

        r = abrir(QStringLiteral("wr_saldos_de_proveedores"), lado, a_la_fecha);
        if (r) {
            rt::DataWindow& docs = *r->dw_1();
            EXPECT_EQ(por(docs, "nit", "saldo_quetzales"), por_parte) << "the items by document add up to each party";
            for (int f = 1; f <= docs.row_count(); ++f) {
                const QString tipo =
                    valor(QStringLiteral("SELECT t.lado_cxx || t.efecto_cxx FROM documentos_contables d JOIN tipos_de_documento t "
                                         "ON t.id_tipo_de_documento = d.idf_tipo_de_documento WHERE d.id_documento_contable = ?"),
                          {docs.get_item_string(f, u"id_documento_contable")})
                        .to_string();
                EXPECT_TRUE(tipo == lado + u'A' || tipo == lado + u'B') << "only the side's items: " << tipo.toStdString();
                if (tipo.endsWith(u'B')) {
                    EXPECT_LT(cifra(docs, f, "saldo"), Decimal(0)) << "a credit not applied is in the company's favour";
                }
                // Foreign charges: their balance in quetzales is at the charge's rate.
                if (docs.get_item_string(f, u"moneda") == u"USD") {
                    EXPECT_EQ(cifra(docs, f, "saldo_quetzales"), cifra(docs, f, "saldo") * dec(QStringLiteral("7.80")));
                }
                if (docs.get_item_string(f, u"id_documento_contable") == sobreaplicado_) {
                    EXPECT_LT(cifra(docs, f, "saldo"), Decimal(0));
                    EXPECT_EQ(docs.get_item_string(f, u"estado"), QStringLiteral("Sobreaplicado"));
                }
            }
            r->close();
        } else {
            ADD_FAILURE() << "the items by document open";
        }

        r = abrir(QStringLiteral("wr_bas_cxx"), lado, a_la_fecha);
        if (r) {
            rt::DataWindow& bas = *r->dw_1();
            for (int f = 1; f <= bas.row_count(); ++f) {
                const Decimal cubetas = cifra(bas, f, "corriente") + cifra(bas, f, "de_1_a_30") + cifra(bas, f, "de_31_a_60") +
                                        cifra(bas, f, "de_61_a_90") + cifra(bas, f, "mas_de_90");
                EXPECT_EQ(cubetas, cifra(bas, f, "total")) << bas.get_item_string(f, u"nit").toStdString();
            }
            EXPECT_EQ(por(bas, "nit", "total"), por_parte);
            r->close();
        } else {
            ADD_FAILURE() << "the ageing opens";
        }

        // In each currency, with the applications: each party ends at its open items there; the
        // statement of one currency's documents, the dollars at their one rate, adds up to the
        // control accounts.
        Decimal en_monedas;
        for (const QString& moneda : {moneda_, QStringLiteral("USD")}) {
            QMap<QString, Decimal> abiertos;
            rt::Statement s(*conexion_->transaction(),
                            QStringLiteral("SELECT nit, saldo FROM pr_saldos_cxx(?, ?, ?) WHERE COALESCE(moneda, ?) = ?"));
            EXPECT_EQ(s.open({empresa_, lado, al, moneda_, moneda}), 0);
            QList<rt::Value> fila;
            while (s.fetch(fila) == 0)
                abiertos[fila[0].to_string()] += *fila[1].to_decimal();
            r = abrir(QStringLiteral("wr_estadodecuenta_cxx_v2"), lado, {{"moneda", moneda}, {"fecha_final", al.toString(Qt::ISODate)}});
            if (r) {
                EXPECT_EQ(ultimos_saldos(*r->dw_1()), abiertos) << moneda.toStdString();
                r->close();
            } else {
                ADD_FAILURE() << "the statement with applications opens";
            }
            r = abrir(QStringLiteral("wr_edc_cxx_v2_1moneda"), lado, {{"moneda", moneda}, {"fecha_final", al.toString(Qt::ISODate)}});
            if (r) {
                Decimal total;
                for (int f = 1; f <= r->dw_1()->row_count(); ++f)
                    total += cifra(*r->dw_1(), f, "monto");
                en_monedas += moneda == u"USD" ? total * dec(QStringLiteral("7.80")) : total;
                r->close();
            } else {
                ADD_FAILURE() << "the statement of one currency opens";
            }
        }
        EXPECT_EQ(en_monedas, en_libros) << "the statements of each currency";
        return por_parte;
    }

    // Per value of a column, the sum of an amount column.
    static QMap<QString, Decimal> por(rt::DataWindow& dw, const char* clave, const char* monto)
    {
        QMap<QString, Decimal> out;
        for (int f = 1; f <= dw.row_count(); ++f)
            out[dw.get_item_string(f, QString::fromLatin1(clave))] += cifra(dw, f, monto);
        return out;
    }
    // Per party, the running balance on its last row.
    static QMap<QString, Decimal> ultimos_saldos(rt::DataWindow& dw, const char* grupo = "nit")
    {
        QMap<QString, int> ultima;
        for (int f = 1; f <= dw.row_count(); ++f)
            ultima[dw.get_item_string(f, QString::fromLatin1(grupo))] = f;
        QMap<QString, Decimal> out;
        for (auto it = ultima.begin(); it != ultima.end(); ++it)
            out[it.key()] = dec(evaluar(dw, QStringLiteral("saldo"), it.value()));
        return out;
    }

    std::unique_ptr<ConexionDePrueba> conexion_;
    rt::testing::FakeDesktop escritorio_;
    QString empresa_, moneda_, control_p_, control_c_, contrapartida_, parcial_, sobreaplicado_, anticipo_, otra_factura_;
    int documentos_ = 0;
    rt::WeakRef<rt::Window> marco_;
};

// At the end of several months and on both sides: the parties' balances, the open charges by
// document, the ageing and the statements agree with each other and with the control accounts.
TEST_F(CuentasPorPagarYCobrarTest, BalancesAgeingAndStatementsEqualTheControlAccounts)
{
    for (const int mes : {2, 4, 6})
        for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")})
            comprobar_saldos(lado, mes);
}

// The cases of the payables that change what is open without a new charge: an invoice that was
// paid, reversed; a payment applied to an invoice, reversed (both through "Consulta y
// reversión"); an advance nothing is applied to; a payment voided; an invoice voided after it
// was paid. On the day before, on the day and at the end of the month, the parties' balances,
// the items by document, the ageing and the statements equal the suppliers' control accounts on
// the ledger. A reversal keeps the applications it ends: the day before, the invoice a reversed
// payment paid is still paid; from its day on it is open again, and a payment whose invoice was
// reversed is in the company's favour; applied again to another invoice, it pays it from the
// reversal's day on only.
TEST_F(CuentasPorPagarYCobrarTest, ReversalsAdvancesAndVoidsLeaveThePayablesEqualToTheLedgerAtEveryDate)
{
    // Four charges in quetzales of the first half paid, in full or in part, by one payment each.
    QList<std::pair<QString, QString>> pagados;
    {
        rt::Statement s(*conexion_->transaction(),
                        QStringLiteral("SELECT a.idf_documento_contable, a.idf_documento_aplicado FROM aplicaciones_de_documentos a "
                                       "JOIN documentos_contables p ON p.id_documento_contable = a.idf_documento_contable "
                                       "JOIN documentos_contables c ON c.id_documento_contable = a.idf_documento_aplicado "
                                       "WHERE p.idf_tipo_de_documento = 'PP' AND a.sobreaplicacion = 'N' "
                                       "AND c.tasa_de_cambio = 1 AND p.fecha < '2025-07-01' ORDER BY p.fecha, p.id_documento_contable"));
        ASSERT_EQ(s.open({}), 0);
        QList<rt::Value> f;
        while (s.fetch(f) == 0)
            pagados.append({f[0].to_string(), f[1].to_string()});
    }
    ASSERT_GE(pagados.size(), 4);
    const auto [pago_de_factura, factura] = pagados[0];
    const auto [pago, factura_del_pago] = pagados[1];
    const auto [pago_anulado, factura_del_anulado] = pagados[2];
    const auto [pago_de_anulada, factura_anulada] = pagados[3];
    for (int mes = 1; mes <= 12; ++mes)
        ejecutar(QStringLiteral("UPDATE periodos_mensuales SET periodo_abierto = 'S' WHERE id_periodo_mensual = ?"), {periodo(mes)});
    ASSERT_EQ(conexion_->transaction()->commit(), 0);

    const auto abierto = [&](const QString& documento, const QDate& al) {
        return valor(QStringLiteral("SELECT COALESCE(SUM(saldo), 0) FROM pr_saldos_cxx(?, 'P', ?) WHERE id_documento_base = ?"),
                     {empresa_, al, documento})
            .to_decimal()
            .value_or(Decimal(0));
    };
    const auto aplicaciones = [&](const QString& documento) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM aplicaciones_de_documentos WHERE idf_documento_contable = ? "
                                    "OR idf_documento_aplicado = ?"),
                     {documento, documento})
            .int_or(-1);
    };
    const auto original = [&](const QString& documento) {
        return *valor(QStringLiteral("SELECT valor FROM documentos_contables WHERE id_documento_contable = ?"), {documento}).to_decimal();
    };
    // What is left of a charge once its payment's application.
    const auto pendiente = [&](const QString& cargo, const QString& credito) {
        return original(cargo) - *valor(QStringLiteral("SELECT valor_base FROM aplicaciones_de_documentos WHERE idf_documento_contable = ? "
                                                       "AND idf_documento_aplicado = ?"),
                                        {credito, cargo})
                                      .to_decimal();
    };

    const struct {
        const char* caso;
        QDate dia;
        std::function<void()> hacer;
        // the item whose balance moves on the day, and its balance the day before and from the day on
        std::function<QString()> cual;
        std::function<std::pair<Decimal, Decimal>()> antes_y_desde;
    } casos[] = {
        {"an invoice paid, reversed", QDate(2025, 7, 10),
         [&] {
             const QString pregunta = revertir_por_la_ventana(*conexion_->transaction(), factura, QDate(2025, 7, 10));
             EXPECT_TRUE(pregunta.contains(QStringLiteral("Sus aplicaciones (1) se conservan"))) << pregunta.toStdString();
             EXPECT_EQ(aplicaciones(factura), 1) << "the application stays, as history";
         },
         [&] { return pago_de_factura; }, [&] { return std::pair{Decimal(0), -original(pago_de_factura)}; }},
        {"the payment of the reversed invoice, applied to another invoice", QDate(2025, 7, 10),
         [&] {
             // A new invoice of the supplier, and 100.00 of the payment the reversal set free applied to it.
             const QString nit =
                 valor(QStringLiteral("SELECT nit FROM documentos_contables WHERE id_documento_contable = ?"), {pago_de_factura}).to_string();
             otra_factura_ = documento("FP", nit, QDate(2025, 7, 2), QStringLiteral("300.50"), false, true, {});
             qz::EscritorDeAplicaciones escritor(*conexion_->transaction());
             const QString error = escritor.escribir({.id_documento_contable = pago_de_factura, .idf_empresa = empresa_,
                                                      .idf_tipo_de_documento = QStringLiteral("PP"), .nit = nit},
                                                     {{.idf_documento_aplicado = otra_factura_, .valor = dec(QStringLiteral("100.00"))}},
                                                     QStringLiteral("admin"));
             ASSERT_TRUE(error.isEmpty()) << error.toStdString();
             ASSERT_EQ(conexion_->transaction()->commit(), 0);
             EXPECT_EQ(aplicaciones(pago_de_factura), 2) << "the ended application stays beside the new one";
         },
         [&] { return pago_de_factura; },
         [&] { return std::pair{Decimal(0), dec(QStringLiteral("100.00")) - original(pago_de_factura)}; }},
        {"a payment, reversed", QDate(2025, 7, 15),
         [&] {
             revertir_por_la_ventana(*conexion_->transaction(), pago, QDate(2025, 7, 15));
             EXPECT_EQ(aplicaciones(pago), 1) << "the application stays, as history";
             EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM documentos_contables r JOIN documentos_contables o "
                                            "ON o.id_documento_contable = r.idf_documento_revertido WHERE o.id_documento_contable = ? "
                                            "AND r.nit = o.nit AND r.valor = o.valor AND r.idf_moneda = o.idf_moneda "
                                            "AND r.tasa_de_cambio = o.tasa_de_cambio AND r.fecha = '2025-07-15'"),
                             {pago})
                           .int_or(0),
                       1)
                 << "the reversal carries its original's party and value";
         },
         [&] { return factura_del_pago; }, [&] { return std::pair{pendiente(factura_del_pago, pago), original(factura_del_pago)}; }},
        {"an advance", QDate(2025, 7, 20),
         [&] {
             anticipo_ = documento("PP", QStringLiteral("1001-K"), QDate(2025, 7, 20), QStringLiteral("1500.00"), false, true, {});
             ASSERT_EQ(conexion_->transaction()->commit(), 0);
         },
         [&] { return anticipo_; }, [&] { return std::pair{Decimal(0), dec(QStringLiteral("-1500.00"))}; }},
        {"a payment voided", QDate(2025, 7, 25),
         [&] {
             // Voided: no amount and no lines, as a void leaves a document.
             ejecutar(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N', valor = 0 WHERE id_documento_contable = ?"),
                      {pago_anulado});
             ejecutar(QStringLiteral("DELETE FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {pago_anulado});
             ASSERT_EQ(conexion_->transaction()->commit(), 0);
         },
         [&] { return factura_del_anulado; },
         [&] { return std::pair{original(factura_del_anulado), original(factura_del_anulado)}; }},
        {"an invoice paid, voided", QDate(2025, 7, 28),
         [&] {
             ejecutar(QStringLiteral("UPDATE documentos_contables SET estado_del_documento = 'N', valor = 0 WHERE id_documento_contable = ?"),
                      {factura_anulada});
             ejecutar(QStringLiteral("DELETE FROM detalles_de_documentos WHERE idf_documento_contable = ?"), {factura_anulada});
             ASSERT_EQ(conexion_->transaction()->commit(), 0);
         },
         [&] { return pago_de_anulada; },
         [&] { return std::pair{-original(pago_de_anulada), -original(pago_de_anulada)}; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.hacer();
        const auto [antes, desde] = c.antes_y_desde();
        EXPECT_EQ(abierto(c.cual(), c.dia.addDays(-1)), antes) << "the day before";
        EXPECT_EQ(abierto(c.cual(), c.dia), desde) << "on the day";
        for (const QDate& al : {c.dia.addDays(-1), c.dia})
            comprobar_al(QStringLiteral("P"), al);
        comprobar_saldos(QStringLiteral("P"), 7);
    }
    // The reversals themselves: the invoice stands open again the day before its reversal, as the
    // books stood then, and both reversals are gone from what is open.
    EXPECT_EQ(abierto(factura, QDate(2025, 7, 9)), pendiente(factura, pago_de_factura)) << "as paid, the day before its reversal";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM pr_saldos_cxx(?, 'P', ?) p JOIN documentos_contables d "
                                   "ON d.id_documento_contable = p.id_documento_base WHERE d.idf_documento_revertido IS NOT NULL "
                                   "OR d.id_documento_contable IN (?, ?)"),
                    {empresa_, QDate(2025, 12, 31), factura, pago})
                  .int_or(-1),
              0);
}

// A party with documents in both currencies: a dollar payment applied to a quetzal invoice.
// The auxiliary in the base document's currency takes the payment into the invoice's currency
// (so the invoice shows paid there), each party and currency ending at its open charges; the
// discontinued statements start from their opening balance and end where the current one does;
// the discontinued balances add up only in quetzales, to the control accounts; the matrix of
// charges and credits puts both side by side, their difference what the control accounts moved.
TEST_F(CuentasPorPagarYCobrarTest, MixedCurrenciesAndTheDiscontinuedReportsEndAtTheBalances)
{
    const QString nit = QStringLiteral("1001-K");
    const QString factura = documento("FP", nit, QDate(2025, 3, 10), QStringLiteral("780.50"), false, true, QDate(2025, 4, 10));
    const QString pago = documento("PP", nit, QDate(2025, 3, 20), QStringLiteral("50.00"), true, true, {});
    ejecutar(QStringLiteral("INSERT INTO aplicaciones_de_documentos (id_aplicacion_de_documento, idf_empresa, "
                            "idf_documento_contable, idf_documento_aplicado, valor, sobreaplicacion) VALUES (?, ?, ?, ?, ?, 'N')"),
             {pago + u'>' + factura, empresa_, pago, factura, dec(QStringLiteral("50.00"))});
    ASSERT_EQ(conexion_->transaction()->commit(), 0);

    const QDate al(2025, 12, 31);
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
        SCOPED_TRACE(lado.toStdString());
        // The open charges per party and currency, in that currency.
        QMap<QString, Decimal> abiertos;
        {
            rt::Statement s(*conexion_->transaction(),
                            QStringLiteral("SELECT nit, COALESCE(moneda, ?), saldo FROM pr_saldos_cxx(?, ?, ?)"));
            ASSERT_EQ(s.open({moneda_, empresa_, lado, al}), 0);
            QList<rt::Value> fila;
            while (s.fetch(fila) == 0)
                abiertos[fila[0].to_string() + u' ' + fila[1].to_string()] += *fila[2].to_decimal();
        }
        wr_definido* r = abrir(QStringLiteral("wr_auxiliar_cxx"), lado, {{"periodo_inicio", periodo(2)}, {"periodo_final", periodo(12)}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& aux = *r->dw_1();
        QMap<QString, int> ultima;
        for (int f = 1; f <= aux.row_count(); ++f)
            ultima[aux.get_item_string(f, u"nit") + u' ' + aux.get_item_string(f, u"moneda")] = f;
        QMap<QString, Decimal> auxiliar;
        for (auto it = ultima.begin(); it != ultima.end(); ++it)
            if (const Decimal saldo = dec(evaluar(aux, QStringLiteral("saldo"), it.value())); !saldo.is_zero())
                auxiliar[it.key()] = saldo;
        if (lado == u"P") {
            bool en_dolares = false;
            for (int f = 1; f <= aux.row_count(); ++f)
                if (aux.get_item_string(f, u"id_documento_contable") == pago) {
                    EXPECT_EQ(aux.get_item_string(f, u"moneda"), moneda_) << "the payment under the invoice's currency";
                    EXPECT_EQ(cifra(aux, f, "abono"), dec(QStringLiteral("390.00")));
                    en_dolares = true;
                }
            EXPECT_TRUE(en_dolares);
        }
        r->close();
        for (auto it = abiertos.begin(); it != abiertos.end();)
            it = it->is_zero() ? abiertos.erase(it) : std::next(it);
        EXPECT_EQ(auxiliar, abiertos);

        // The current statement from the second month, and each discontinued one beside it.
        const QMap<QString, QString> rango{{"periodo_inicio", periodo(2)}, {"periodo_final", periodo(12)}};
        r = abrir(QStringLiteral("wr_edc_cxx_v2_2columnasv2"), lado, rango);
        ASSERT_NE(r, nullptr);
        const QMap<QString, Decimal> actual = ultimos_saldos(*r->dw_1());
        r->close();
        ASSERT_FALSE(actual.isEmpty());
        const QString fijo = lado == u"P" ? QStringLiteral("wr_estado_de_cuenta_de_proveedor") : QStringLiteral("wr_estado_de_cuenta_de_cliente");
        for (const auto& [clase, con_lado] : {std::pair{fijo, false}, {QStringLiteral("wr_edc_cxx_v2_2columnas"), true},
                                              {QStringLiteral("wr_edc_cxx_todos"), true},
                                              {QStringLiteral("wr_estadodecuenta_cxx_v2_solo_doctos"), true}}) {
            SCOPED_TRACE(clase.toStdString());
            r = abrir(clase, con_lado ? lado : QString(), rango);
            ASSERT_NE(r, nullptr);
            rt::DataWindow& dw = *r->dw_1();
            EXPECT_EQ(ultimos_saldos(dw), actual);
            EXPECT_EQ(dw.get_item_string(1, u"periodo"), QStringLiteral("Saldo anterior")) << "the opening comes first";
            r->close();
        }

        // The discontinued balances: in quetzales they are the control accounts'.
        r = abrir(lado == u"P" ? QStringLiteral("wr_saldos_a_proveedores") : QStringLiteral("wr_saldos_a_clientes"), QString(),
                  {{"fecha_final", al.toString(Qt::ISODate)}});
        ASSERT_NE(r, nullptr);
        Decimal quetzales;
        for (int f = 1; f <= r->dw_1()->row_count(); ++f)
            quetzales += cifra(*r->dw_1(), f, "saldo_quetzales");
        EXPECT_EQ(quetzales, control(lado, al));
        r->close();

        // The matrix: charges and credits side by side per month; each party's row adds its months.
        r = abrir(QStringLiteral("wrc_provclie_vrs_meses_carabon"), lado, {{"periodo_inicio", periodo(1)}, {"periodo_final", periodo(12)}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& m = *r->dw_1();
        ASSERT_GT(m.row_count(), 0);
        EXPECT_EQ(m.describe(QStringLiteral("c_1_1_t.text")), QStringLiteral("Cargos"));
        EXPECT_EQ(m.describe(QStringLiteral("c_1_2_t.text")), QStringLiteral("Abonos"));
        Decimal neto;
        for (int f = 1; f <= m.row_count(); ++f) {
            Decimal cargos, abonos;
            for (const rt::DwColumn& k : m.definition().columns)
                if (k.name.startsWith(u"c_"))
                    (k.name.endsWith(u"_1") ? cargos : abonos) += m.get_item_decimal(f, k.name).value_or(Decimal(0));
            EXPECT_EQ(cargos, cifra(m, f, "total_1"));
            EXPECT_EQ(abonos, cifra(m, f, "total_2"));
            neto += cargos - abonos;
        }
        EXPECT_EQ(neto, control(lado, al));
        r->close();
    }
}

// The related documents of a charge paid in part add up to what was applied to it, and the
// application matrix's rows add up to each charge's balance.
TEST_F(CuentasPorPagarYCobrarTest, RelatedDocumentsAndTheApplicationMatrixAddUpToTheBalances)
{
    const Decimal aplicado = *valor(QStringLiteral("SELECT original - saldo FROM v_saldos_cxx WHERE id_documento_base = ?"), {parcial_})
                                  .to_decimal();
    ASSERT_GT(aplicado, Decimal(0));
    wr_definido* r = abrir(QStringLiteral("wr_documentos_contables_relacionados"), QString(), {{"documento_contable", parcial_}});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(por(*r->dw_1(), "relacion", "valor_base").value(QStringLiteral("Aplicados a este documento")), aplicado);
    r->close();

    const QDate al(2025, 6, 30);
    for (const QString& lado : {QStringLiteral("P"), QStringLiteral("C")}) {
        r = abrir(QStringLiteral("wr_matriz_saldos_aplicados_todos"), lado, {{"fecha_final", al.toString(Qt::ISODate)}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal filas, abiertos = *valor(QStringLiteral("SELECT CAST(SUM(saldo) AS NUMERIC(18,2)) FROM pr_saldos_cxx(?, ?, ?)"),
                                         {empresa_, lado, al})
                                       .to_decimal();
        // The last data column of a row is its total.
        const QString total = dw.definition().columns.last().name;
        for (int f = 1; f <= dw.row_count(); ++f)
            filas += dw.get_item_decimal(f, total).value_or(Decimal(0));
        EXPECT_EQ(filas, abiertos) << lado.toStdString();
        r->close();
    }
}

// Depreciation: the auxiliary's period amounts are what was booked for them and what the
// accumulated-depreciation account moved; the listing's net value is cost less accumulated,
// which never passes cost less residual and grows by each period's amount.
TEST_F(CuentasPorPagarYCobrarTest, DepreciationAddsUpToWhatWasBookedAndNeverPassesCostLessResidual)
{
    const QString acumulada = detalle_de_tipo("0003");
    ASSERT_FALSE(acumulada.isEmpty());
    // Only the assets written here.
    for (const char* tabla : {"depreciaciones_de_activos", "activos_fijos", "grupos_de_activos_fijos"})
        ejecutar(QStringLiteral("DELETE FROM %1 WHERE idf_empresa = ?").arg(QLatin1String(tabla)), {empresa_});
    ejecutar(QStringLiteral("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                            "porcentaje_de_depreciacion, idf_cuenta_depreciacion) VALUES ('G', ?, 'EQ', 'Equipo', 20, ?)"),
             {empresa_, acumulada});
    ejecutar(QStringLiteral("INSERT INTO grupos_de_activos_fijos (id_grupo_de_activos_fijos, idf_empresa, nombre_corto, nombre, "
                            "porcentaje_de_depreciacion, idf_cuenta_depreciacion) VALUES ('V', ?, 'VE', 'Vehículos', 50, ?)"),
             {empresa_, acumulada});
    struct Activo {
        const char* codigo;
        const char* grupo;
        QDate adquisicion;
        const char* costo;
        const char* residual;
    };
    for (const Activo& a : {Activo{"A1", "G", QDate(2020, 5, 3), "12000.00", "1050.00"},
                            Activo{"A2", "G", QDate(2025, 1, 15), "3333.33", "0"},
                            Activo{"A3", "V", QDate(2023, 4, 1), "100000.00", "10000.00"},
                            Activo{"A4", "V", QDate(2025, 2, 10), "999.99", "100.00"}})
        ejecutar(QStringLiteral("INSERT INTO activos_fijos (id_activo_fijo, idf_empresa, idf_grupo_de_activos_fijos, codigo, "
                                "descripcion, fecha_de_adquisicion, valor_de_adquisicion, valor_residual) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(a.codigo), empresa_, QString::fromLatin1(a.grupo), QString::fromLatin1(a.codigo),
                  QStringLiteral("Activo ") + QLatin1String(a.codigo), a.adquisicion, dec(QString::fromLatin1(a.costo)),
                  dec(QString::fromLatin1(a.residual))});
    // The depreciation of March is booked, one document, an entry per asset.
    ejecutar(QStringLiteral("INSERT INTO tipos_de_documento (id_tipo_de_documento, idf_empresa, nombre_corto, nombre) "
                            "VALUES ('DEP', ?, 'DEP', 'Depreciación')"),
             {empresa_});
    ejecutar(QStringLiteral("INSERT INTO documentos_contables (id_documento_contable, idf_empresa, idf_periodo_mensual, "
                            "secuencia_mes_fiscal, idf_tipo_de_documento, fecha, numero) VALUES ('DEP-3', ?, ?, 9999, 'DEP', ?, 'D3')"),
             {empresa_, periodo(3), QDate(2025, 3, 31)});
    {
        rt::Statement s(*conexion_->transaction(), QStringLiteral("SELECT idf_activo_fijo, depreciacion FROM pr_depreciacion(?, ?)"));
        ASSERT_EQ(s.open({empresa_, periodo(3)}), 0);
        QList<rt::Value> f;
        int linea = 0;
        while (s.fetch(f) == 0) {
            ++linea;
            ejecutar(QStringLiteral("INSERT INTO depreciaciones_de_activos (id_depreciacion_de_activo, idf_empresa, idf_activo_fijo, "
                                    "idf_periodo_mensual, monto, idf_documento_contable) VALUES (?, ?, ?, ?, ?, 'DEP-3')"),
                     {f[0].to_string() + QStringLiteral("-3"), empresa_, f[0], periodo(3), f[1]});
            for (int lado = 0; lado < 2; ++lado)
                ejecutar(QStringLiteral("INSERT INTO detalles_de_documentos (id_detalle_de_documento, idf_documento_contable, "
                                        "idf_empresa, linea, idf_cuenta_contable, debe, haber) VALUES (?, 'DEP-3', ?, ?, ?, ?, ?)"),
                         {QStringLiteral("DEP-3.%1.%2").arg(linea).arg(lado), empresa_, linea * 2 + lado,
                          lado ? acumulada : contrapartida_, lado ? Decimal(0) : *f[1].to_decimal(),
                          lado ? *f[1].to_decimal() : Decimal(0)});
        }
        ASSERT_GT(linea, 0);
    }
    ASSERT_EQ(conexion_->transaction()->commit(), 0);

    const Decimal movimiento =
        *valor(QStringLiteral("SELECT CAST(SUM(dd.haber - dd.debe) AS NUMERIC(18,2)) FROM detalles_de_documentos dd JOIN "
                              "documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable WHERE "
                              "dd.idf_cuenta_contable = ? AND d.idf_periodo_mensual = ?"),
               {acumulada, periodo(3)})
             .to_decimal();
    QMap<QString, Decimal> anterior;
    for (int mes = 2; mes <= 4; ++mes) {
        SCOPED_TRACE(mes);
        wr_definido* r = abrir(QStringLiteral("wr_depreciaciones_af"), QString(), {{"periodo_inicio", periodo(mes)}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& aux = *r->dw_1();
        ASSERT_EQ(aux.row_count(), 4);
        Decimal del_periodo, contabilizada;
        for (int f = 1; f <= aux.row_count(); ++f) {
            const QString codigo = aux.get_item_string(f, u"codigo");
            EXPECT_LE(cifra(aux, f, "acumulada"), cifra(aux, f, "valor_de_adquisicion") - cifra(aux, f, "valor_residual"));
            if (anterior.contains(codigo)) {
                EXPECT_EQ(cifra(aux, f, "acumulada"), anterior[codigo] + cifra(aux, f, "depreciacion")) << codigo.toStdString();
            }
            anterior[codigo] = cifra(aux, f, "acumulada");
            del_periodo += cifra(aux, f, "depreciacion");
            contabilizada += cifra(aux, f, "contabilizada");
        }
        if (mes == 3) {
            EXPECT_EQ(del_periodo, movimiento);
            EXPECT_EQ(contabilizada, movimiento);
        } else {
            EXPECT_TRUE(contabilizada.is_zero());
        }
        r->close();

        r = abrir(QStringLiteral("wr_activos_fijos"), QString(), {{"periodo_final", periodo(mes)}});
        ASSERT_NE(r, nullptr);
        rt::DataWindow& lista = *r->dw_1();
        for (int f = 1; f <= lista.row_count(); ++f) {
            EXPECT_EQ(cifra(lista, f, "valor_neto"), cifra(lista, f, "valor_de_adquisicion") - cifra(lista, f, "acumulada"));
            EXPECT_EQ(cifra(lista, f, "acumulada"), anterior[lista.get_item_string(f, u"codigo")]);
        }
        r->close();
    }
}

} // namespace
