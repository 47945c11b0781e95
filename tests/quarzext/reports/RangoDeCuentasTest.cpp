/*
 * Checks the report of movements over a range of accounts against balances that the test works out
 * itself from the document lines. The fixture opens the company, picks a range of periods and
 * reads one balance per account into saldos_, and abrir then opens the report at a given level
 * through the parameter window. The tests add those balances over subtrees of the account code and
 * compare them with the report's rows, open the lines behind a row by a double click, and look at
 * how the report keeps its list of periods. The fixture must have the company set and the frame
 * open before abrir is called.
 */
#include "app/globals.h"
#include "app/n_empresa_actual.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "db/Transaction.h"
#include "dw/DataStore.h"
#include "dw/DwDefinition.h"
#include "dw/view/DataWindow.h"
#include "reports/w_zudevirare_reporte.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/FakeDesktop.h"
#include "testing/User.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

namespace {

// The rows a query answers, read through a DataStore; columns are named c1, c2, ... with the
// types given.
std::unique_ptr<rt::DataStore> consulta(rt::Transaction& tr, const QString& sql, const QStringList& tipos,
                                        const QList<QPair<QString, rt::Value>>& argumentos)
{
    // The DataWindow definition is built as JSON in memory, so no definition file is needed for
    // the test's own queries. With three types given, the columns come out as c1, c2 and c3, in
    // the order of the SELECT list.
    QJsonArray columnas, args;
    for (int i = 0; i < tipos.size(); ++i)
        columnas.append(QJsonObject{{"name", QStringLiteral("c%1").arg(i + 1)}, {"type", tipos[i]}});
    rt::Args valores;
    // Declarations and values are appended in the same pass, so the nth value belongs to the nth
    // declared argument. A value that is not a string is declared as a number.
    for (const auto& [nombre, valor] : argumentos) {
        args.append(QJsonObject{{"name", nombre}, {"type", valor.type() == rt::Value::Type::String ? "string" : "number"}});
        valores << valor;
    }
    const QJsonObject def{{"name", "d_consulta"}, {"columns", columnas},
                          {"table", QJsonObject{{"select", sql}, {"arguments", args}}}};
    auto ds = std::make_unique<rt::DataStore>();
    ds->create(rt::DwDefinition::from_json(QJsonDocument(def).toJson()));
    ds->set_trans_object(&tr);
    // A failed retrieve is reported with the database's text but does not stop here: the caller
    // still gets the store and goes on with its rows.
    EXPECT_GE(ds->retrieve(valores), 0) << ds->db_error_text().toStdString();
    return ds;
}

// What the books hold for one account between two periods, by the test's own query.
struct Saldo {
    // Both amounts are debits minus credits, so a credit balance is negative.
    rt::Decimal anterior = 0;
    rt::Decimal neto = 0;
    bool activa = false; // lines in the periods or a balance before them
};

class RangoDeCuentasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::Transaction& tr = *conexion_.transaction();
        QString mascara;
        // The mask goes to n_empresa_actual below, and the number of account levels is checked
        // only after that, because the tests loop over it.
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa, mascara_cuenta FROM empresas"), {}, {empresa_, mascara}), 0);
        n_empresa_actual::Datos datos;
        datos.empresa = empresa_;
        datos.mascara_cuenta = mascara;
        n_empresa_actual::instance().establecer(datos);
        qz::gs_usuario = QStringLiteral("admin");
        // One test rolls a level 3 report up to level 1, so a chart with fewer levels could not
        // exercise it.
        ASSERT_GE(qz::gi_niveles_cuenta, 3);
        marco_ = rt::Window::open_instance(std::make_unique<w_marco_para_reportes>());
        ASSERT_TRUE(marco_.get());
        marco_->resize(6000, 3600);

        // From the third month of the first year into the second year, when there is one, so
        // the previous balances cross a closing.
        rt::Value ano;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MIN(ano) FROM periodos_anuales WHERE idf_empresa = ?"), {empresa_}, {ano}), 0);
        // Periods are handled as year * 100 + position in the year: a first year of 2020 gives
        // 202003, its third month.
        desde_ = ano.int_or(0) * 100 + 3;
        rt::Value hasta;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(orden) FROM v_periodos_ordenados WHERE idf_empresa = ? AND "
                                                "correlativo = 5"),
                                 {empresa_}, {hasta}),
                  0);
        // The latest fifth period: with years 2020 and 2021 it is 202105, with 2020 alone 202005.
        // Both lie after 202003, as the next check demands.
        hasta_ = hasta.int_or(0);
        ASSERT_GT(hasta_, desde_);
        saldos_ = leer_saldos();
    }
    void TearDown() override
    {
        if (rt::Window* m = marco_.get())
            m->close();
        // Work posted by the closing windows runs while the company is still set; only then is it
        // forgotten.
        rt::Application::process_posted();
        n_empresa_actual::instance().olvidar();
    }

    // Turns an order such as 202003 into the period's identifier, which is what the parameter
    // window takes.
    QString periodo(std::int64_t orden)
    {
        rt::Value id;
        EXPECT_EQ(conexion_.transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                      {empresa_, rt::Value(orden)}, {id}),
                  0);
        return id.to_string();
    }
    // Reads one row per account with lines in documents of state 'A' up to hasta_. Conditional
    // sums split them in a single pass: lines before desde_ go to the previous balance, the rest
    // to the net and to the count. An account without such lines gets no entry in the map.
    QMap<QString, Saldo> leer_saldos()
    {
        rt::Transaction& tr = *conexion_.transaction();
        const QString sql = QStringLiteral(
            "SELECT c.cuenta, CAST(SUM(CASE WHEN pa.ano * 100 + pm.correlativo < :desde THEN dd.debe - dd.haber ELSE 0 END) "
            "AS NUMERIC(18,2)), CAST(SUM(CASE WHEN pa.ano * 100 + pm.correlativo >= :desde THEN dd.debe - dd.haber ELSE 0 END) "
            "AS NUMERIC(18,2)), CAST(SUM(CASE WHEN pa.ano * 100 + pm.correlativo >= :desde THEN 1 ELSE 0 END) AS INTEGER) "
            "FROM detalles_de_documentos dd JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
            "JOIN periodos_mensuales pm ON pm.id_periodo_mensual = d.idf_periodo_mensual "
            "JOIN periodos_anuales pa ON pa.id_periodo_anual = pm.idf_periodo_anual "
            "JOIN cuentas_contables c ON c.id_cuenta_contable = dd.idf_cuenta_contable "
            "WHERE dd.idf_empresa = :empresa AND d.estado_del_documento = 'A' AND pa.ano * 100 + pm.correlativo <= :hasta "
            "GROUP BY c.cuenta");
        QMap<QString, Saldo> saldos;
        const auto filas = consulta(tr, sql, {"char(40)", "decimal(2)", "decimal(2)", "long"},
                                    {{"desde", rt::Value(desde_)}, {"empresa", rt::Value(empresa_)}, {"hasta", rt::Value(hasta_)}});
        for (int f = 1; f <= filas->row_count(); ++f) {
            Saldo s{filas->get_item_decimal(f, u"c2").value_or(0), filas->get_item_decimal(f, u"c3").value_or(0), false};
            // The count matters because lines of 100 debit and 100 credit net to zero and still
            // make the account active. An account whose earlier lines cancel out and that has none
            // in the periods stays inactive.
            s.activa = filas->get_item(f, u"c4").int_or(0) > 0 || !s.anterior.is_zero();
            saldos.insert(filas->get_item_string(f, u"c1"), s);
        }
        return saldos;
    }
    // The account and those below it; "0", the grand total, holds them all.
    static bool en_el_arbol(const QString& raiz, const QString& cuenta)
    {
        // The dot keeps siblings apart: 1.10 starts with 1.1 but not with "1.1.", so it is not
        // taken as being below it.
        return raiz == u"0" || cuenta == raiz || cuenta.startsWith(raiz + u'.');
    }

    w_zudevirare_reporte* abrir(int nivel)
    {
        // The answers are set before the window is asked for, since the form comes up while the
        // report opens. Both account limits are left empty, and the tests expect the whole chart
        // in return.
        UsuarioDeParametros usuario;
        usuario.aceptar({{"periodo_inicio", periodo(desde_)},
                         {"periodo_final", periodo(hasta_)},
                         {"cuenta_inicial", ""},
                         {"cuenta_final", ""},
                         {"nivel", QString::number(nivel)}});
        auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
        EXPECT_EQ(marco->of_abrir_ventana(QStringLiteral("wr_movimiento_rango_cuentas")), 1);
        rt::Application::process_posted();
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.formas_usadas());
        // The report just opened is taken to be the last sheet. If the cast fails, the result is
        // null and the class name compared is empty, so the callers check the pointer before using
        // it.
        auto* r = dynamic_cast<w_zudevirare_reporte*>(marco->sheets().last());
        EXPECT_EQ(r ? r->class_name() : QString(), QStringLiteral("wr_movimiento_rango_cuentas"));
        return r;
    }
    // Writes each row as one text so that two states of the report can be compared as lists. A
    // null amount shows as -1 instead of passing for zero.
    static QStringList filas(rt::DataWindow& dw)
    {
        QStringList l;
        for (int f = 1; f <= dw.row_count(); ++f)
            l << QStringLiteral("%1 %2 %3/%4/%5")
                     .arg(dw.get_item_string(f, u"cuenta"), dw.get_item_string(f, u"nivel_de_la_cuenta"),
                          dw.get_item_decimal(f, u"debe").value_or(-1).to_string(),
                          dw.get_item_decimal(f, u"haber").value_or(-1).to_string(),
                          dw.get_item_decimal(f, u"saldo_Anterior").value_or(-1).to_string());
        return l;
    }

    // Members are destroyed in reverse order, so the connection declared first outlives the
    // others.
    ConexionDePrueba conexion_;
    rt::testing::FakeDesktop escritorio_;
    QString empresa_;
    std::int64_t desde_ = 0, hasta_ = 0;
    QMap<QString, Saldo> saldos_;
    rt::WeakRef<rt::Window> marco_;
};

// Runs the report once per level, from the grand total at 0 down to the deepest level. The level 1
// rows are kept for the pass at level 3, so the levels must be visited in ascending order.
TEST_F(RangoDeCuentasTest, EveryLevelMatchesTheBooksSummedOverEachAccountsSubtree)
{
    ASSERT_FALSE(saldos_.isEmpty());
    QStringList al_uno;
    for (int nivel = 0; nivel <= qz::gi_niveles_cuenta; ++nivel) {
        w_zudevirare_reporte* r = abrir(nivel);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        // The rows: each active account, or its ancestor of the level when it lies deeper; at
        // level 0 the grand total alone.
        QStringList esperadas;
        for (auto it = saldos_.begin(); it != saldos_.end(); ++it) {
            if (!it.value().activa)
                continue;
            const QStringList partes = it.key().split(u'.');
            // At level 2 the account 1.1.02 is cut to 1.1. At level 3 the account 1.1 has just two
            // parts, so the minimum keeps it as it is.
            esperadas << (nivel == 0 ? QStringLiteral("0")
                                     : partes.mid(0, std::min<int>(nivel, int(partes.size()))).join(u'.'));
        }
        std::sort(esperadas.begin(), esperadas.end());
        // Siblings cut to the same ancestor give the same code several times, and the report must
        // show it once. The codes read from the report keep their duplicates, so a repeated row
        // fails the comparison.
        esperadas.removeDuplicates();
        QStringList codigos;
        for (int f = 1; f <= dw.row_count(); ++f)
            codigos << dw.get_item_string(f, u"cuenta");
        // The order is checked before the codes are sorted for the comparison, which would hide a
        // wrong order.
        EXPECT_TRUE(std::is_sorted(codigos.begin(), codigos.end())) << "nivel " << nivel;
        std::sort(codigos.begin(), codigos.end());
        EXPECT_EQ(codigos, esperadas) << "nivel " << nivel;

        for (int f = 1; f <= dw.row_count(); ++f) {
            const QString cuenta = dw.get_item_string(f, u"cuenta");
            // Sums the row's whole subtree, the account itself included. When both 1.1 and 1.1.02
            // have rows, the lines of 1.1.02 count in both, so the rows cannot simply be added up
            // to a total.
            Saldo suma;
            bool con_hijos = false;
            for (auto it = saldos_.begin(); it != saldos_.end(); ++it)
                if (en_el_arbol(cuenta, it.key())) {
                    suma.anterior += it.value().anterior;
                    suma.neto += it.value().neto;
                    // Inactive descendants do not make the row a parent: they have no lines in the
                    // periods and a zero previous balance, so they add nothing to it.
                    con_hijos = con_hijos || (it.key() != cuenta && it.value().activa);
                }
            const rt::Decimal debe = dw.get_item_decimal(f, u"debe").value_or(-1);
            const rt::Decimal haber = dw.get_item_decimal(f, u"haber").value_or(-1);
            EXPECT_EQ(debe - haber, suma.neto) << "nivel " << nivel << " " << cuenta.toStdString();
            EXPECT_EQ(dw.get_item_decimal(f, u"saldo_Anterior").value_or(-1), suma.anterior)
                << "nivel " << nivel << " " << cuenta.toStdString();
            if (con_hijos) {
                EXPECT_TRUE(debe.is_zero() || haber.is_zero()) << "a parent nets on one side: " << cuenta.toStdString();
            }
        }
        if (nivel == 1)
            al_uno = filas(dw);
        if (nivel == 3) {
            // Rolled to 3, then to 1: the level-1 report.
            r->of_totalizar_niveles(1);
            r->of_cortar_nivel(1);
            // The rows kept from level 1 were checked to be in account order, so the rolled-up
            // rows are sorted the same way before the lists are compared.
            dw.set_sort(QStringLiteral("cuenta A"));
            dw.sort();
            EXPECT_EQ(filas(dw), al_uno);
        }
        r->close();
    }
}

// Walks the rows of a level 2 report and checks that the window opened from each one starts from
// the same previous balance and has the same net movement.
TEST_F(RangoDeCuentasTest, ADoubleClickOpensTheLinesBehindTheRowWithTheSameTotals)
{
    w_zudevirare_reporte* r = abrir(2);
    ASSERT_NE(r, nullptr);
    rt::DataWindow& dw = *r->dw_1();
    ASSERT_GT(dw.row_count(), 3);
    auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
    // No form is asked: an unexpected parameter window fails the test.
    UsuarioDeParametros sin_formas;
    for (int f = 1; f <= dw.row_count(); ++f) {
        const QString cuenta = dw.get_item_string(f, u"cuenta");
        // The row is scrolled into view and the pending events run first, so that the click lands
        // on a row that is shown.
        dw.scroll_to_row(f);
        QApplication::processEvents();
        rt::testing::User::double_click(dw, f, QStringLiteral("cuenta"));
        rt::Application::process_posted();
        auto* lineas = dynamic_cast<w_zudevirare_reporte*>(marco->sheets().last());
        ASSERT_NE(lineas, nullptr);
        // Had the double click opened nothing, the last sheet would still be the range report,
        // which casts just as well. The class name tells them apart.
        ASSERT_EQ(lineas->class_name(), QStringLiteral("wr_movimiento_una_sola_cuenta")) << cuenta.toStdString();
        rt::DataWindow& l = *lineas->dw_1();
        ASSERT_GE(l.row_count(), 1);
        EXPECT_EQ(l.get_item_string(1, u"cuenta"), cuenta);
        // The first line of the account's movement carries the previous balance as its amount.
        EXPECT_EQ(l.get_item_decimal(1, u"monto"), dw.get_item_decimal(f, u"saldo_Anterior")) << cuenta.toStdString();
        // Evaluates a computed field of the lines window at row 1 and parses its text. Text that
        // is no number becomes -1.
        const auto total = [&](const char* campo) {
            return rt::Decimal::parse(l.describe(QStringLiteral("Evaluate('%1', 1)").arg(QLatin1String(campo)))).value_or(-1);
        };
        // Compared as a net, because a parent row shows its movement on one side while the lines
        // keep debits and credits apart.
        EXPECT_EQ(total("total_debe") - total("total_haber"),
                  *dw.get_item_decimal(f, u"debe") - *dw.get_item_decimal(f, u"haber"))
            << cuenta.toStdString();
        lineas->close();
        rt::Application::process_posted();
    }
    // The range report alone is left, so each lines window went away when it was closed.
    EXPECT_EQ(marco->sheets().size(), 1);
    r->close();
}

// The period lookups go through dw_2, which is empty until the first of them is asked for and then
// holds the company's periods in order.
TEST_F(RangoDeCuentasTest, PeriodLookupsRetrieveTheCompanysPeriodsOnceInFiscalOrder)
{
    w_zudevirare_reporte* r = abrir(qz::gi_niveles_cuenta);
    ASSERT_NE(r, nullptr);
    rt::DataWindow& periodos = *r->dw_2();
    EXPECT_EQ(periodos.row_count(), 0);
    QStringList en_orden;
    const auto filas = consulta(*conexion_.transaction(),
                                QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = :empresa "
                                               "ORDER BY orden"),
                                {"char(40)"}, {{"empresa", rt::Value(empresa_)}});
    for (int f = 1; f <= filas->row_count(); ++f)
        en_orden << filas->get_item_string(f, u"c1");
    ASSERT_GE(en_orden.size(), 13);
    EXPECT_EQ(r->of_periodo_mensual_siguiente(en_orden[0]), en_orden[1]);
    // Index 12 is the thirteenth period, the closing one, and index 11 is the twelfth month before
    // it.
    EXPECT_EQ(r->of_periodo_mensual_anterior(en_orden[12]), en_orden[11]) << "the closing period follows the twelfth";
    // There is nothing after the last period, and a text that matches no identifier finds nothing
    // either. Both answer nullopt rather than an empty text.
    EXPECT_EQ(r->of_periodo_mensual_siguiente(en_orden.last()), std::nullopt);
    EXPECT_EQ(r->of_periodo_mensual_anterior(QStringLiteral("x' OR '1'='1")), std::nullopt);
    ASSERT_EQ(periodos.row_count(), en_orden.size());
    // Kept as first read, even when the report is retrieved again.
    periodos.delete_row(2);
    // With the second period deleted from the buffer, the one after the first is en_orden[2]. A
    // fresh read would bring back en_orden[1], so this shows that the list is kept.
    r->dw_1()->retrieve(r->ia_argumentos);
    EXPECT_EQ(r->of_periodo_mensual_siguiente(en_orden[0]), en_orden[2]);
    r->close();
}

} // namespace
