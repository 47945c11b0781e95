#include "app/globals.h"
#include "app/w_zudevirare_frame.h"
#include "core/Application.h"
#include "core/MessageObject.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dw/view/DataWindow.h"
#include "reports/n_definicion_de_reporte.h"
#include "reports/wr_definido.h"
#include "schema/GeneradorDeLibros.h"
#include "support/quarzext/UsuarioDeParametros.h"
#include "support/quarzext/w_marco_para_reportes.h"
#include "support/quarzmain/ConexionDePrueba.h"
#include "testing/FakeDesktop.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QMap>

#include <memory>

using rt::Decimal;

namespace {

// The demo's books, or five generated years; in neither is a year's closing posted.
struct Libros {
    const char* nombre;
    bool generados;
};

// One statement as opened: its rows by name (the computed rows' texts and the accounts'
// numbers), the header's warning.
struct Estado {
    QMap<QString, QList<Decimal>> filas; // each name's amounts, one per amount column
    QMap<QString, Decimal> porcentajes;
    QString aviso;
    QList<QList<Decimal>> nivel_uno; // the level-1 rows' amounts per section, in order
};

class EstadosFinancierosTest : public ::testing::TestWithParam<Libros> {
protected:
    void SetUp() override
    {
        conexion_ = std::make_unique<ConexionDePrueba>(GetParam().generados ? TestDatabase::Content::Schema
                                                                            : TestDatabase::Content::Demo);
        rt::Transaction& tr = *conexion_->transaction();
        if (GetParam().generados) {
            qz::GeneradorDeLibros::Opciones o;
            o.nombre = QStringLiteral("Estados de Prueba, S.A.");
            o.ano_inicial = 2021;
            o.anos = 5;
            o.lineas = 1500;
            o.semilla = 11;
            QString error;
            ASSERT_TRUE(qz::GeneradorDeLibros::generar(tr, o, &error)) << error.toStdString();
        }
        rt::Value ano, nivel, primero;
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT id_empresa, nombre, nit FROM empresas"), {},
                                 {empresa_, qz::gs_nombre_empresa, qz::gs_nit_empresa}),
                  0);
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(ano), MIN(ano) FROM periodos_anuales WHERE idf_empresa = ?"),
                                 {empresa_}, {ano, primero}),
                  0);
        ano_ = int(ano.int_or(0));
        primer_ano_ = int(primero.int_or(0));
        ASSERT_EQ(tr.select_into(QStringLiteral("SELECT MAX(nivel) FROM cuentas_contables WHERE idf_empresa = ?"), {empresa_},
                                 {nivel}),
                  0);
        niveles_ = int(nivel.int_or(0));
        ASSERT_EQ(tr.commit(), 0);
        qz::gs_empresa = empresa_;
        qz::gs_usuario = QStringLiteral("admin");
        marco_ = w_marco_para_reportes::abrir();
        ASSERT_TRUE(marco_.get());
    }
    void TearDown() override
    {
        w_marco_para_reportes::cerrar(marco_);
        rt::Application::process_posted();
        rt::Application::instance().message().clear();
        qz::gs_empresa.clear();
    }

    QString periodo(int ano, int correlativo)
    {
        rt::Value id;
        EXPECT_EQ(conexion_->transaction()->select_into(
                      QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden = ?"),
                      {empresa_, std::int32_t(ano * 100 + correlativo)}, {id}),
                  0);
        return id.to_string();
    }
    Decimal suma(const QString& sql, const rt::Args& args)
    {
        rt::Value v;
        EXPECT_EQ(conexion_->transaction()->select_into(sql, args, {v}), 0)
            << conexion_->transaction()->sql_err_text().toStdString();
        return v.decimal_or(Decimal(0));
    }
    // The balance of the lines of active documents up to an order, of the accounts a condition
    // on v_tipo_de_cuenta t and v_clase_fde k picks, from `desde` on (0: all).
    Decimal lineas(const QString& condicion, int hasta, int desde = 0)
    {
        return suma(QStringLiteral("SELECT CAST(SUM(dd.debe - dd.haber) AS NUMERIC(18,2)) FROM detalles_de_documentos dd "
                                   "JOIN documentos_contables d ON d.id_documento_contable = dd.idf_documento_contable "
                                   "JOIN v_periodos_ordenados p ON p.id_periodo_mensual = d.idf_periodo_mensual "
                                   "JOIN v_tipo_de_cuenta t ON t.id_cuenta_contable = dd.idf_cuenta_contable "
                                   "JOIN v_clase_fde k ON k.id_cuenta_contable = dd.idf_cuenta_contable "
                                   "WHERE dd.idf_empresa = ? AND d.estado_del_documento = 'A' AND p.orden BETWEEN ? AND ? AND ") +
                        condicion,
                    {empresa_, std::int32_t(desde), std::int32_t(hasta)});
    }

    wr_definido* abrir(const QString& clase, const QMap<QString, QString>& tecleado)
    {
        UsuarioDeParametros usuario;
        usuario.por_defecto = {{"nivel", QString::number(niveles_)}};
        usuario.aceptar(tecleado);
        auto* marco = dynamic_cast<w_zudevirare_frame*>(marco_.get());
        const qsizetype antes = marco->sheets().size();
        marco->of_abrir_ventana(clase);
        rt::Application::process_posted();
        EXPECT_TRUE(usuario.boxes().isEmpty()) << usuario.boxes().value(0).text.toStdString();
        if (marco->sheets().size() <= antes)
            return nullptr;
        return dynamic_cast<wr_definido*>(marco->sheets().last());
    }
    // A statement with sections, read and closed.
    Estado estado(const QString& clase, const QMap<QString, QString>& tecleado, const QStringList& montos = {"monto"})
    {
        Estado e;
        wr_definido* r = abrir(clase, tecleado);
        EXPECT_NE(r, nullptr) << clase.toStdString();
        if (!r)
            return e;
        rt::DataWindow& dw = *r->dw_1();
        e.aviso = dw.describe(QStringLiteral("t_aviso.text"));
        QString seccion;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const bool calculada = dw.get_item_decimal(f, u"fila_calculada").value_or(Decimal(0)) == Decimal(1);
            const QString nombre = calculada || dw.get_item_string(f, u"cuenta").isEmpty()
                                       ? dw.get_item_string(f, u"nombre_de_la_cuenta")
                                       : dw.get_item_string(f, u"cuenta");
            QList<Decimal> v;
            for (const QString& m : montos)
                v << dw.get_item_decimal(f, m).value_or(Decimal(0));
            e.filas.insert(nombre, v);
            if (dw.get_item_decimal(f, montos.first() + QStringLiteral("_pct")))
                e.porcentajes.insert(nombre, *dw.get_item_decimal(f, montos.first() + QStringLiteral("_pct")));
            if (!calculada && dw.get_item_decimal(f, u"nivel_de_la_cuenta").value_or(Decimal(0)) == Decimal(1)) {
                if (dw.get_item_string(f, u"seccion") != seccion)
                    e.nivel_uno.append(QList<Decimal>());
                seccion = dw.get_item_string(f, u"seccion");
                e.nivel_uno.last() << e.porcentajes.value(nombre);
            }
        }
        r->close();
        return e;
    }

    std::unique_ptr<ConexionDePrueba> conexion_;
    rt::testing::FakeDesktop escritorio_;
    QString empresa_;
    int ano_ = 0, primer_ano_ = 0, niveles_ = 0;
    rt::WeakRef<rt::Window> marco_;
};

const QString k_resultado = QStringLiteral("t.clasificacion >= 4");

// The balance sheet balances with the year's result, which is the income statement's and the
// result accounts' lines of the year; what earlier unclosed years left goes apart and the
// header says so. Its level-1 rows' percentages add to 100 on each side.
TEST_P(EstadosFinancierosTest, TheBalanceSheetBalancesWithTheIncomeStatementsResult)
{
    for (const int mes : {6, 12}) {
        SCOPED_TRACE(mes);
        const QString p = periodo(ano_, mes);
        const Estado bg = estado(QStringLiteral("wr_balance_general_con_porcentaje"), {{"periodo_final", p}});
        ASSERT_TRUE(bg.filas.contains(QStringLiteral("Total activo")));
        const Decimal activo = bg.filas.value(QStringLiteral("Total activo")).value(0);
        EXPECT_EQ(activo, bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0));
        EXPECT_EQ(bg.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(0), bg.filas.value(QStringLiteral("Total pasivo")).value(0) + bg.filas.value(QStringLiteral("Total patrimonio")).value(0));
        const Decimal resultado = -lineas(k_resultado, ano_ * 100 + mes, ano_ * 100);
        EXPECT_EQ(bg.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), resultado) << bg.filas.keys().join(u'|').toStdString();
        const Estado er = estado(QStringLiteral("wr_estado_de_resultados"),
                                 {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", p}});
        EXPECT_EQ(er.filas.value(QStringLiteral("Resultado del ejercicio")).value(0), resultado);
        if (!er.filas.value(QStringLiteral("Total ingresos")).value(0).is_zero()) {
            EXPECT_EQ(er.porcentajes.value(QStringLiteral("Total ingresos")), Decimal(100));
        }
        const Decimal arrastre = -lineas(k_resultado, ano_ * 100 - 1);
        EXPECT_EQ(bg.filas.contains(QStringLiteral("Resultados de años anteriores sin cierre")), !arrastre.is_zero());
        if (!arrastre.is_zero()) {
            EXPECT_EQ(bg.filas.value(QStringLiteral("Resultados de años anteriores sin cierre")).value(0), arrastre);
            EXPECT_TRUE(bg.aviso.contains(QString::number(ano_ - 1))) << bg.aviso.toStdString();
        } else {
            EXPECT_TRUE(bg.aviso.isEmpty()) << bg.aviso.toStdString();
        }
        ASSERT_EQ(bg.nivel_uno.size(), 3);
        Decimal izquierda = 0, derecha = 0;
        for (const Decimal& d : bg.nivel_uno[0])
            izquierda += d;
        for (const Decimal& d : bg.nivel_uno[1] + bg.nivel_uno[2])
            derecha += d;
        EXPECT_LE((izquierda - Decimal(100)).abs(), Decimal::from_scaled(5, 2));
        EXPECT_LE((derecha - Decimal(100)).abs(), Decimal::from_scaled(5, 2));

        // The same without percentages, and the inventory book, are this balance sheet.
        for (const char* clase : {"wr_balance_general", "wr_libro_inventarios"}) {
            const Estado otro = estado(QString::fromLatin1(clase), {{"periodo_final", p}});
            EXPECT_EQ(otro.filas, bg.filas) << clase;
        }
    }
}

// Each of the six columns is the one-period balance sheet of its period.
TEST_P(EstadosFinancierosTest, TheSixPeriodColumnsAreTheOnePeriodBalanceSheets)
{
    const QStringList montos{"m1", "m2", "m3", "m4", "m5", "m6"};
    // With two years or more the columns cross a year's end (its period 13 among them).
    const int ultimo = ano_ * 100 + (ano_ > primer_ano_ ? 3 : 8);
    QList<QString> columnas;
    {
        rt::Statement st(*conexion_->transaction(),
                         QStringLiteral("SELECT id_periodo_mensual FROM v_periodos_ordenados WHERE idf_empresa = ? AND orden <= ? "
                                        "ORDER BY orden DESC ROWS 6"));
        ASSERT_EQ(st.open({empresa_, std::int32_t(ultimo)}), 0);
        QList<rt::Value> fila;
        while (st.fetch(fila) == 0)
            columnas.prepend(fila.value(0).to_string());
    }
    ASSERT_EQ(columnas.size(), 6);
    const Estado seis = estado(QStringLiteral("wr_balance_general_06meses"), {{"periodo_final", columnas.last()}}, montos);
    ASSERT_FALSE(seis.filas.isEmpty());
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        const Estado uno = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", columnas[k]}});
        ASSERT_FALSE(uno.filas.isEmpty());
        for (auto it = uno.filas.begin(); it != uno.filas.end(); ++it)
            EXPECT_EQ(seis.filas.value(it.key()).value(k), it.value()[0]) << it.key().toStdString();
        EXPECT_EQ(seis.filas.value(QStringLiteral("Total activo")).value(k), seis.filas.value(QStringLiteral("Total pasivo y patrimonio")).value(k));
    }
}

// The cash flow starts at the cash accounts' balance before the range and ends at their
// balance at its last period; the changes in equity end at the balance sheet's equity.
TEST_P(EstadosFinancierosTest, CashFlowEndsAtTheCashAndEquityChangesAtTheBalanceSheet)
{
    for (const auto& [desde, hasta] : QList<QPair<int, int>>{{1, 12}, {4, 6}}) {
        SCOPED_TRACE(desde * 100 + hasta);
        const QMap<QString, QString> rango{{"periodo_inicio", periodo(ano_, desde)}, {"periodo_final", periodo(ano_, hasta)}};
        const Estado fe = estado(QStringLiteral("wr_estado_de_flujo_de_efectivo"), rango);
        const QString caja = QStringLiteral("k.clase_fde = 'E'");
        EXPECT_EQ(fe.filas.value(QStringLiteral("Efectivo al inicio del periodo")).value(0, Decimal(0)),
                  lineas(caja, ano_ * 100 + desde - 1));
        EXPECT_EQ(fe.filas.value(QStringLiteral("Efectivo al final del periodo")).value(0), lineas(caja, ano_ * 100 + hasta));
        EXPECT_FALSE(lineas(caja, ano_ * 100 + hasta).is_zero());

        const Estado bg = estado(QStringLiteral("wr_balance_general"), {{"periodo_final", periodo(ano_, hasta)}});
        wr_definido* r = abrir(QStringLiteral("wr_ecpn"), rango);
        ASSERT_NE(r, nullptr);
        rt::DataWindow& dw = *r->dw_1();
        Decimal final_ = 0;
        for (int f = 1; f <= dw.row_count(); ++f) {
            const auto d = [&](const char* c) { return dw.get_item_decimal(f, QString::fromLatin1(c)).value_or(Decimal(0)); };
            EXPECT_EQ(d("saldo_final"), d("saldo_inicial") + d("aumentos") - d("disminuciones") + d("resultado"));
            if (d("nivel_de_la_cuenta") == Decimal(1))
                final_ += d("saldo_final");
        }
        EXPECT_EQ(final_, bg.filas.value(QStringLiteral("Total patrimonio")).value(0));
        r->close();
    }
}

// The summary's period column is the one-period statement and its year column the statement
// from the year's first period.
TEST_P(EstadosFinancierosTest, TheSummaryIsThePeriodAndTheYearToDate)
{
    const QString p = periodo(ano_, 5);
    const Estado ytd = estado(QStringLiteral("wr_estado_de_resultados_ytd"), {{"periodo_final", p}}, {"periodo", "acumulado"});
    const Estado mes = estado(QStringLiteral("wr_estado_de_resultados"), {{"periodo_inicio", p}, {"periodo_final", p}});
    const Estado ano = estado(QStringLiteral("wr_estado_de_resultados"), {{"periodo_inicio", periodo(ano_, 1)}, {"periodo_final", p}});
    ASSERT_FALSE(ano.filas.isEmpty());
    for (auto it = ano.filas.begin(); it != ano.filas.end(); ++it) {
        EXPECT_EQ(ytd.filas.value(it.key()).value(1), it.value()[0]) << it.key().toStdString();
        EXPECT_EQ(ytd.filas.value(it.key()).value(0), mes.filas.value(it.key()).value(0, Decimal(0))) << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Libros, EstadosFinancierosTest,
                         ::testing::Values(Libros{"demo", false}, Libros{"generados", true}),
                         [](const ::testing::TestParamInfo<Libros>& i) { return std::string(i.param.nombre); });

// A key of the statements that names no column of the SQL keeps the definition from loading.
TEST(EstadosFinancierosDefinicion, AWarningOrSumColumnMustBeOneOfTheSql)
{
    const auto leer = [](const QByteArray& json) { return QJsonDocument::fromJson(json).object(); };
    const char* base = R"j({"titulo": "x", "sql": "wr_balance_general.sql", "columnas": [
        {"nombre": "seccion", "tipo": "char(10)", "titulo": "S", "ancho": 5},
        {"nombre": "monto", "tipo": "decimal(2)", "titulo": "M", "ancho": 5}], %1})j";
    QString error;
    EXPECT_FALSE(n_definicion_de_reporte::de_json(QStringLiteral("wr_x"), leer(QString::fromLatin1(base).arg(
        QStringLiteral(R"("aviso": "nota")")).toUtf8()), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("«aviso»"))) << error.toStdString();
    EXPECT_FALSE(n_definicion_de_reporte::de_json(QStringLiteral("wr_x"), leer(QString::fromLatin1(base).arg(
        QStringLiteral(R"("secciones": {"columna": "seccion", "valores": ["A"], "texto": "seccion", "montos": ["monto"], "suma": "nivel"})")).toUtf8()), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("«nivel»"))) << error.toStdString();
}

} // namespace
